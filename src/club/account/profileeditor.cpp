/*
 * Edits the logged-in member's fourteen profile texts and photo. Fourteen line edits are built
 * from kFields in two columns of seven and filled from the member's profile through profileRows().
 * The "Update info" button sends them with club::writeProfile and then has the context read the
 * profile back. A left click on the photo area opens a JPEG file dialog. A file that readPhotoFile
 * accepts is drawn in the frame and enables the photo button. That button keeps a local copy,
 * uploads the file, fetches the stored avatar back into the shared context and emits changed.
 * kFields and profileRows() are matched by index, so both must list the fields in the same order.
 */
#include "profileeditor.h"

#include "avatars.h"
#include "tabs.h"

#include "club/client/memberrequests.h"
#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace talvern::account {

namespace {

// One line edit's object name, the word used as both its tooltip and placeholder, and its maximum
// length in characters.
struct EditorField {
    const char* name;
    const Word* hint;
    int maxLength;
};

// Entry i is paired with profileRows()[i] in fillFields, fieldsProfile and paintEvent. Reordering
// one list without the other writes texts into the wrong profile fields and puts the wrong icon
// beside them.
const std::array<EditorField, 14> kFields{{
    {"EditName1", &w::YourName, 20},
    {"EditName2", &w::YourLastName, 20},
    {"EditAbout", &w::BriefInformationAboutYou, 50},
    {"EditTelephone", &w::YourPhoneNumber, 20},
    {"EditEMail", &w::YourEmail, 50},
    {"EditWebSite", &w::YourWebSite, 50},
    {"EditSkype", &w::YourSkype, 50},
    {"EditOK", &w::YourOk, 50},
    {"EditVK", &w::YourVk, 50},
    {"EditTelegram", &w::YourTelegram, 50},
    {"EditFaceBook", &w::YourFacebook, 60},
    {"EditTwitter", &w::YourTwitter, 50},
    {"EditInstagramm", &w::YourInstagram, 50},
    {"EditYouTube", &w::YourYouTube, 50},
}};

// Dialog coordinates of the framed photo, 240 x 290 like the framedAvatar picture.
// mouseReleaseEvent hit-tests clicks against this same rectangle.
constexpr QRect PhotoArea{20, 20, 240, 290};
constexpr int FieldsTop = 20;
constexpr int FieldStep = 40;

// Top-left of field i's icon: fields 0 to 6 go in a column at x 280, fields 7 to 13 at x 580, in
// rows 40 apart. Example: i = 9 gives x 280 + 300 = 580 and y 20 + 2 * 40 = 100. The edit itself
// starts 40 pixels to the right.
QPoint fieldPlace(int i) {
    return {280 + (i / 7) * 300, FieldsTop + (i % 7) * FieldStep};
}

} // namespace

// Order matters. drawPhoto needs Image1 from createFields. fillFields runs after the buttons
// exist, and its setText calls leave ButtonOkI disabled.
TFAcc2::TFAcc2(AccountContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TFAcc2"));
    setWindowTitle(text(w::MyAccount));
    setFixedSize(880, 470);
    createFields();
    createButtons();
    fillFields();
    drawPhoto(ctx_.ownAvatar);
}

QString TFAcc2::text(const Word& word) const {
    return wordText(word, ctx_.language);
}

void TFAcc2::createFields() {
    for (int i = 0; i < 14; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(kFields[i].name));
        const QPoint at = fieldPlace(i);
        e->setGeometry(at.x() + 40, at.y() + 2, 240, 28);
        e->setMaxLength(kFields[i].maxLength);
        e->setToolTip(text(*kFields[i].hint));
        e->setPlaceholderText(text(*kFields[i].hint));
        e->setFont(clubFont(14));
        // textEdited fires only for user typing, not for setText, so only a real change enables
        // "Update info". The lambda runs after construction, when ButtonOkI exists.
        connect(e, &QLineEdit::textEdited, this, [this] { ButtonOkI->setEnabled(true); });
        edits_[i] = e;
    }
    Label1 = new QLabel(text(w::InfoVisibleToMembers), this);
    // Placed just under the seventh row, at y 20 + 7 * 40 = 300.
    Label1->setGeometry(280, FieldsTop + 7 * FieldStep, 580, 24);
    Label1->setStyleSheet(QStringLiteral("color: #000080"));
    Label1->setFont(clubFont(15));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(PhotoArea);
    Image1->setCursor(Qt::PointingHandCursor);
}

void TFAcc2::createButtons() {
    const TThemeColours& colours = themeColours(ctx_.theme);
    // Creates a full-width button on row `row`, with rows 44 pixels apart starting at y 330.
    const auto button = [&](const char* name, const QString& caption, int row) {
        auto* b = new StyledButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(20, 330 + row * 44, 840, 36);
        b->setColours(colours);
        b->setFont(clubFont(16));
        b->setHotFont(clubFont(17, true));
        b->setText(caption);
        return b;
    };
    ButtonOkI = button("ButtonOkI", text(w::UpdateInfo), 0);
    ButtonOKF = button("ButtonOKF", text(w::RefreshPhoto), 1);
    ButtonCancel = button("ButtonCancel", QStringLiteral("Закрыть"), 2);
    // "Update info" waits for a field edit, and "Refresh photo" waits for choosePhoto to accept a
    // file.
    ButtonOkI->setEnabled(false);
    ButtonOKF->setEnabled(false);
    connect(ButtonOkI, &StyledButton::activated, this, &TFAcc2::updateInfo);
    connect(ButtonOKF, &StyledButton::activated, this, &TFAcc2::uploadPhoto);
    connect(ButtonCancel, &StyledButton::activated, this, &QDialog::accept);
}

// Copies each profile field into its edit through the member pointer. Runs at construction and
// again once the profile has been read back after a successful write.
void TFAcc2::fillFields() {
    const TInfo14& info = ctx_.member().Info;
    for (int i = 0; i < 14; ++i)
        edits_[i]->setText(info.*(profileRows()[i].field));
}

TInfo14 TFAcc2::fieldsProfile() const {
    // Starts from a fresh TInfo14, so only the fourteen listed fields carry the edits' texts.
    TInfo14 info;
    for (int i = 0; i < 14; ++i)
        info.*(profileRows()[i].field) = member::profileText(edits_[i]->text());
    return info;
}

void TFAcc2::updateInfo() {
    // Ignored while the context is busy with another request.
    if (ctx_.busy())
        return;
    ButtonOkI->setEnabled(false); // while the request runs
    const TFynUser& m = ctx_.member();
    club::writeProfile(ctx_.page(), m.Nick, m.Pw, fieldsProfile(), this,
                       [this](const club::Result<bool>& r) {
                           // On failure the button is enabled again so the user can retry.
                           if (!r.ok) {
                               ButtonOkI->setEnabled(true);
                               return;
                           }
                           // The editor may close before the profile is read back.
                           ctx_.refreshOwnProfile([editor = QPointer<TFAcc2>(this)] {
                               if (editor)
                                   editor->fillFields();
                           });
                       });
}

void TFAcc2::drawPhoto(const QImage& photo) {
    // A null photo gives the placeholder face for the member's Sex. The composite is kept in area_
    // so photoArea() can return it.
    area_ = framedAvatar(photo, ctx_.member().Sex);
    Image1->setPixmap(QPixmap::fromImage(area_));
}

bool TFAcc2::choosePhoto(const QString& path) {
    const PhotoFile file = readPhotoFile(path);
    if (file.fault != photo::Fault::None) {
        ShowAttention(this, photoFaultText(file, ctx_.language));
        return false;
    }
    // The path is stored only on success, so uploadPhoto always reads the last accepted file.
    photoPath_ = path;
    drawPhoto(file.image);
    ButtonOKF->setEnabled(true);
    return true;
}

void TFAcc2::mouseReleaseEvent(QMouseEvent* event) {
    // Other buttons, and clicks outside the photo, go to the default handling.
    if (event->button() != Qt::LeftButton || !PhotoArea.contains(event->position().toPoint()))
        return QDialog::mouseReleaseEvent(event);
    QFileDialog dialog(this, text(w::RefreshPhoto));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("JPEG (*.jpg *.jpeg)"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        choosePhoto(dialog.selectedFiles().first());
}

// Reads the file from disk again at upload time. A read fault, or a failure of keepPhotoCopy to
// store the copy in the program folder, shows the failure message and leaves the button enabled.
void TFAcc2::uploadPhoto() {
    const PhotoFile file = readPhotoFile(photoPath_);
    const auto bytes = file.fault == photo::Fault::None ? std::optional(file.bytes) : std::nullopt;
    const TFynUser& m = ctx_.member();
    if (!bytes || !keepPhotoCopy(ctx_.programFolder(), m.Nick, *bytes)) {
        ShowAttention(this, text(w::FailedToUploadPhoto));
        return;
    }
    // On success the button stays disabled until another file is accepted.
    ButtonOKF->setEnabled(false); // while the upload runs
    uploadAvatar(avatarUploadFor(ctx_.page()), m.Nick, m.Pw, *bytes, this, [this](bool ok) {
        if (!ok) {
            ButtonOKF->setEnabled(true);
            ShowAttention(this, text(w::FailedToUploadPhoto));
            return;
        }
        // The avatar shown afterwards is the one fetched from the server, not the local file. It
        // is stored in the shared context, and changed makes the tabs repaint with it.
        fetchAvatar(avatarFolderFor(ctx_.page()), ctx_.member().Nick, this,
                    [this](const QImage& image) {
                        ctx_.ownAvatar = image;
                        drawPhoto(image);
                        Q_EMIT ctx_.changed();
                    });
    });
}

// Paints the theme gradient, then each field's 32 x 32 icon in the 40-pixel gap at fieldPlace,
// left of its edit.
void TFAcc2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TThemeColours& c = themeColours(ctx_.theme);
    FillGradient(c.DialogTopColour, c.DialogBottomColour, 0, height(), p, width());
    for (int i = 0; i < 14; ++i) {
        const QPoint at = fieldPlace(i);
        p.drawImage(QRect(at, QSize(32, 32)),
                    loadPicture(QLatin1String(profileRows()[i].icon), {32, 32}));
    }
}

} // namespace talvern::account
