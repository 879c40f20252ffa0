// Pictures of the members table and the welcome window for the docs folder,
// taken on the offscreen platform: players_screenshots <folder>.

#include "club/formpw.h"
#include "club/formtable.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace talvern;

namespace {

// Waits for the window to be shown. If it never is, only a warning is printed, and the picture is
// still grabbed and saved as folder/name; the file suffix chooses the image format.
void save(QWidget& w, const QString& folder, const char* name) {
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("window not shown: %s", name);
    QTest::qWait(300); // let the picture move on
    w.grab().save(QDir(folder).filePath(QLatin1String(name)));
}

// Slots 1 to 3 get Ann, Bob and Charlotte, with Kon 0, 10 and 20 (10 times the loop index). The
// null names leave slots 4 and 5, and slot 0, as firstClubRecords made them.
ClubRecords sample() {
    ClubRecords records = firstClubRecords();
    const char* names[] = {"Ann", "Bob", "Charlotte", nullptr, nullptr};
    for (int i = 0; i < 5; ++i)
        if (names[i]) {
            records.slots[i + 1] = newPlayerRecord(QLatin1String(names[i]), QString());
            records.slots[i + 1].Kon = 10 * i;
        }
    return records;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, because the platform is chosen then. A platform the caller
    // already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    ClubRecords records = sample();
    TSettings settings;

    TFormTable table;
    table.prepare(records, settings);
    table.show();
    save(table, folder, "players-table.png");
    table.hide();

    // The welcome window belongs to the table, so it is reached through it even after the table is
    // hidden.
    TFormPw& pw = *table.welcomeWindow();
    pw.prepareLocal(kNewPlayerSlot, records, settings);
    pw.show();
    // The picture below shows the window after Return is pressed in Edit3 with these three texts
    // filled in.
    pw.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Eve"));
    pw.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("abc"));
    pw.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("abd"));
    QTest::keyClick(pw.findChild<QLineEdit*>(QStringLiteral("Edit3")), Qt::Key_Return);
    save(pw, folder, "players-welcome.png");
    return 0;
}
