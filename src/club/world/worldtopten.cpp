/*
 * Opens the World Top Ten read and write windows modally on the settings' address. A score goes
 * instead to a function that a test has installed, when one is set.
 */
#include "worldtopten.h"

#include "club/client/clubaccount.h"
#include "club/world/serverread.h"
#include "club/world/serverwrite.h"

#include <QUrl>

namespace talvern {

namespace {
// The setter and openWorldTopTenWrite share this function, which stays empty until a test installs
// one.
std::function<void(int)>& writeSink() {
    static std::function<void(int)> sink;
    return sink;
}
} // namespace

void openWorldTopTen(TSettings& settings, const ClubAccount& account, QWidget* parent) {
    const auto member = [&account] {
        return BoardIdentity{account.member().Nick, account.member().City};
    };
    TFormServerRead window(settings, QUrl(settings.TopTenUrl), member, parent);
    window.exec();
}

void openWorldTopTenWrite(TSettings& settings, int score, QWidget* parent) {
    if (writeSink()) {
        writeSink()(score);
        return;
    }
    TFormServerWrite window(settings, QUrl(settings.TopTenUrl), score, parent);
    window.exec();
}

void setWorldTopTenWriteSinkForTests(std::function<void(int score)> sink) {
    writeSink() = std::move(sink);
}

} // namespace talvern
