#pragma once
// Writing what the generator made: pictures (animations as one horizontal
// strip with "Frames" and "Delay" text chunks), WAV files and .qrc lists.

#include "common.h"

#include <QByteArray>

namespace artgen {

bool writePicture(const AssetInfo& a, const Frames& frames, const QString& outDir);
QString outputPath(const AssetInfo& a, const QString& outDir);
void writeQrcFiles(const QString& outDir);

// 16-bit mono PCM WAV.
QByteArray wavBytes(const std::vector<float>& samples, int rate);
bool writeWav(const QString& path, const std::vector<float>& samples, int rate);
bool writeSounds(const QString& outDir);

int makeVoice(const QString& outDir, const QString& espeak);
int makeContactSheets(const QString& outDir, const QString& docsDir);

} // namespace artgen
