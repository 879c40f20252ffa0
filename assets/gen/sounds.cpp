// Effect sounds and the rain loop, synthesised sample by sample.

#include "output.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Every generator uses this sample rate, and writeWav receives it too. Seconds become sample
// counts by multiplying by it.
constexpr int rate = 22050;
using Samples = std::vector<float>;

// Sets each effect's fixed length, truncated to whole samples. The adders stop at its end, so
// notes running past it are cut off.
Samples silence(double seconds) {
    return Samples(std::size_t(seconds * rate), 0.0f);
}

double envelope(double t, double attack, double decay) {
    return (t < attack ? t / attack : 1.0) * std::exp(-(t - std::min(t, attack)) / decay);
}

// A bell-like tone: a few inharmonic partials with their own decays.
void addBell(Samples& s, double start, double freq, double length, double gain) {
    // Each row holds a frequency ratio, an amplitude and a decay fraction. The decay is length ×
    // fraction × 0.45, so a 1 s bell's fundamental fades with 0.45 s and its top partial with
    // about 0.11 s.
    const double partials[][3] = {{1, 1, 1}, {2.01, 0.5, 0.6}, {3.0, 0.25, 0.4}, {4.2, 0.12, 0.25}};
    const std::size_t from = std::size_t(start * rate);
    // The bell mixes into the existing samples and stops at its own length or the buffer's end,
    // whichever comes first.
    for (std::size_t i = 0; i < std::size_t(length * rate) && from + i < s.size(); ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (const auto& pt : partials)
            v += pt[1] * std::sin(2 * M_PI * freq * pt[0] * t) *
                 envelope(t, 0.004, length * pt[2] * 0.45);
        s[from + i] += float(v * gain);
    }
}

// A brassy note: odd and even harmonics under a slow attack, with vibrato.
void addBrass(Samples& s, double start, double freq, double length, double gain, double vibrato) {
    const std::size_t from = std::size_t(start * rate);
    double phase = 0;
    for (std::size_t i = 0; i < std::size_t(length * rate) && from + i < s.size(); ++i) {
        const double t = double(i) / rate;
        // A 5.5 Hz vibrato whose depth ramps in over the first third of a second (min(1, 3t)).
        const double f = freq * (1 + vibrato * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 3));
        // The phase accumulates rather than being computed as sin(2πft), so the varying frequency
        // never jumps the waveform.
        phase += 2 * M_PI * f / rate;
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(phase * h) / (h * 1.2);
        // A 30 ms rise multiplied by an 80 ms fall into the note's end.
        const double env = std::min(1.0, t / 0.03) * std::min(1.0, (length - t) / 0.08);
        s[from + i] += float(v * env * gain);
    }
}

// Plucked string (Karplus-Strong), for the harp of the About window.
void addPluck(Samples& s, double start, double freq, double length, double gain, Rng& rng) {
    // The delay line's length is samples per cycle, at least 2: 261.63 Hz gives 22050 / 261.63 →
    // 84.
    const int period = std::max(2, int(rate / freq));
    std::vector<double> buf(period);
    // The caller's generator fills it, so each pluck differs but a run repeats exactly.
    for (double& b : buf)
        b = rng.range(-1, 1);
    const std::size_t from = std::size_t(start * rate);
    for (std::size_t i = 0; i < std::size_t(length * rate) && from + i < s.size(); ++i) {
        const std::size_t k = i % period;
        const double v = buf[k];
        // Averaging neighbours low-passes the loop, and 0.996 makes every pass round it a little
        // quieter.
        buf[k] = 0.996 * 0.5 * (buf[k] + buf[(k + 1) % period]);
        s[from + i] += float(v * gain);
    }
}

// Scales the loudest sample to peak, then ramps the last 10 ms (220 samples) to zero. Starting m
// at 1e-9 keeps silence from dividing by zero.
void normalise(Samples& s, double peak) {
    double m = 1e-9;
    for (float v : s)
        m = std::max(m, double(std::abs(v)));
    for (float& v : s)
        v = float(v * peak / m);
    const std::size_t fade = std::min<std::size_t>(s.size(), rate / 100); // no click at the end
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= float(i) / fade;
}

// A decaying sine whose pitch falls from 1000 Hz toward 380 Hz, plus a brief noise click. The
// fixed seed makes every run identical.
Samples step() { // a wooden "tock"
    Samples s = silence(0.14);
    Rng rng(3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const double f = 620 * std::exp(-t * 14) + 380;
        s[i] = float(std::sin(2 * M_PI * f * t) * std::exp(-t * 45) +
                     rng.range(-1, 1) * std::exp(-t * 400) * 0.4);
    }
    normalise(s, 0.8);
    return s;
}

// Two hops start at 0 and 0.15 s, each a 0.14 s sweep from 260 to 1160 Hz. The second hop is 180
// Hz higher.
Samples jump() { // two springy hops
    Samples s = silence(0.32);
    for (int hop = 0; hop < 2; ++hop) {
        const std::size_t from = std::size_t(hop * 0.15 * rate);
        double phase = 0;
        for (std::size_t i = 0; i < std::size_t(0.14 * rate); ++i) {
            const double t = double(i) / rate;
            const double f = 260 + 900 * t / 0.14 + hop * 180;
            phase += 2 * M_PI * f / rate;
            s[from + i] +=
                float((std::sin(phase) + 0.3 * std::sin(2 * phase)) * envelope(t, 0.005, 0.06));
        }
    }
    normalise(s, 0.75);
    return s;
}

// Four rising notes 0.13 s apart, with the last held 0.9 s with vibrato. A bell at twice the last
// note's frequency enters as that note starts.
Samples win() {
    Samples s = silence(1.5);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i)
        addBrass(s, i * 0.13, notes[i], i == 3 ? 0.9 : 0.16, 0.4, i == 3 ? 0.006 : 0);
    addBell(s, 0.39, 2093, 1.0, 0.2);
    normalise(s, 0.85);
    return s;
}

// Four falling notes 0.32 s apart. The last is longer, with the widest vibrato.
Samples lose() {
    Samples s = silence(1.7);
    const double notes[] = {392.0, 369.99, 349.23, 329.63};
    for (int i = 0; i < 4; ++i)
        addBrass(s, i * 0.32, notes[i], i == 3 ? 0.7 : 0.3, 0.4, i == 3 ? 0.03 : 0.004);
    normalise(s, 0.8);
    return s;
}

// Five bells 80 ms apart. The last starts at 0.32 s and ends at 1.32 s, inside 1.4 s.
Samples topYes() {
    Samples s = silence(1.4);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
    for (int i = 0; i < 5; ++i)
        addBell(s, i * 0.08, notes[i], 1.0, 0.3);
    normalise(s, 0.8);
    return s;
}

Samples topNo() {
    Samples s = silence(1.0);
    addBell(s, 0.0, 440.0, 0.6, 0.5);
    addBell(s, 0.28, 329.63, 0.7, 0.5);
    normalise(s, 0.7);
    return s;
}

Samples message() {
    Samples s = silence(0.45);
    addBell(s, 0.0, 1318.5, 0.3, 0.5);
    addBell(s, 0.11, 1760.0, 0.34, 0.5);
    normalise(s, 0.7);
    return s;
}

// Ten plucks 70 ms apart, the second five an octave up. Each length shrinks by its start, so all
// end at 1.8 s.
Samples about() { // a harp running up a pentatonic scale
    Samples s = silence(1.8);
    Rng rng(11);
    const double scale[] = {261.63, 293.66, 329.63, 392.0, 440.0};
    for (int i = 0; i < 10; ++i)
        addPluck(s, i * 0.07, scale[i % 5] * (i < 5 ? 1 : 2), 1.8 - i * 0.07, 0.35, rng);
    normalise(s, 0.8);
    return s;
}

// Rain: filtered noise with drops, made periodic so that the loop has no seam.
Samples rain() {
    // Generates 0.5 s more than the 8 s loop; the spare tail is blended into the head below.
    const std::size_t n = std::size_t(8.0 * rate), fadeLen = std::size_t(0.5 * rate);
    Samples x(n + fadeLen);
    Rng rng(5);
    double lp1 = 0, lp2 = 0, hp = 0, prev = 0;
    for (float& v : x) {
        const double w = rng.range(-1, 1);
        // Two one-pole low-passes; lp2 is the darker of them.
        lp1 += 0.35 * (w - lp1);
        lp2 += 0.12 * (lp1 - lp2);
        hp = 0.995 * (hp + lp1 - prev); // remove rumble
        prev = lp1;
        v = float(0.55 * hp + 0.45 * lp2);
    }
    Samples y(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i < fadeLen) { // equal-power crossfade of the tail into the head
            const double a = double(i) / fadeLen;
            // At i = 0 this is x[n], the sample that followed x[n−1] = y[n−1], so the loop's end
            // runs straight into its start.
            y[i] = float(x[i] * std::sqrt(a) + x[n + i] * std::sqrt(1 - a));
        } else {
            y[i] = x[i];
        }
    }
    // drops and splashes, wrapped round the loop
    for (int d = 0; d < 900; ++d) {
        // Each drop lasts 30 ms (661 samples) with a chirp falling as (1 − 8t). The index wraps
        // modulo n, so a drop near the end continues at the start.
        const std::size_t at = std::size_t(rng.uniform() * n);
        const double freq = rng.range(1800, 5200), gain = rng.range(0.05, 0.25);
        for (std::size_t i = 0; i < std::size_t(0.03 * rate); ++i) {
            const double t = double(i) / rate;
            y[(at + i) % n] +=
                float(gain * std::sin(2 * M_PI * freq * t * (1 - t * 8)) * std::exp(-t * 180));
        }
    }
    // Levels to 0.7 by hand rather than with normalise(), whose end fade would leave a dip at the
    // loop point.
    double m = 1e-9;
    for (float v : y)
        m = std::max(m, double(std::abs(v)));
    for (float& v : y)
        v = float(v * 0.7 / m);
    return y;
}

} // namespace

// Pairs catalog names with generators. A name missing from the catalog is reported and skipped,
// and its generator never runs, while the rest are still written. Returns false if any name was
// missing or any write failed.
bool writeSounds(const QString& outDir) {
    const std::pair<const char*, Samples (*)()> sounds[] = {
        {"WHod", step},        {"WRub", jump},      {"WWin", win},
        {"WBad", lose},        {"STop10Y", topYes}, {"STop10N", topNo},
        {"SMessage", message}, {"WAbout", about},   {"SRain", rain},
    };
    bool ok = true;
    for (const auto& [name, make] : sounds) {
        const AssetInfo* a = talvern::assets::find(QString::fromLatin1(name));
        if (!a) {
            std::fprintf(stderr, "artgen: sound %s is not in the catalog\n", name);
            ok = false;
            continue;
        }
        ok &= writeWav(outputPath(*a, outDir), make(), rate);
    }
    return ok;
}

} // namespace artgen
