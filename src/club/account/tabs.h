#pragma once
// The six tabs of the account window. Each tab paints itself anew whenever
// it is shown or its data changes: a vertical gradient between two fixed
// colours, a title centred at the top in yellow, and its content in the club
// font. refresh() puts the shared data into the tab's controls.

#include "accountcontext.h"
#include "accountrules.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace talvern {
struct Word;
class AnimatedPicture;
class CountryComboBox;
class StyledButton;
} // namespace talvern

namespace talvern::account {

// The gradient of every tab.
inline constexpr QRgb TabTopColour = 0xFF10204A;
inline constexpr QRgb TabBottomColour = 0xFF2F6FA8;

QFont clubFont(int pixelHeight, bool bold = false);

class TabPage : public QWidget {
    Q_OBJECT
public:
    TabPage(AccountContext& context, QWidget* parent);
    virtual void refresh() {}
    virtual QString title() const = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    virtual void paintContent(QPainter& painter) { Q_UNUSED(painter); }
    QString text(const Word& word) const;
    StyledButton* makeButton(const char* name, QRect place);
    // A row band of alternating colour (even rows lighter).
    void paintBand(QPainter& painter, QRect rect, int row) const;

    AccountContext& ctx_;
};

class AccountTab : public TabPage {
    Q_OBJECT
public:
    explicit AccountTab(AccountContext& context, QWidget* parent = nullptr);
    void refresh() override;
    QString title() const override;
    // The lamp each field shows now.
    Lamp lamp(Field field) const;

protected:
    void paintContent(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void createControls();
    void connectControls();
    void fieldEdited(Field field);
    void updateButtons();
    void fillLists();
    void applyEnabling();
    void createAccount();
    void create(bool rewriteUserFile);
    void logInOrOut();
    void saveFile();
    void deleteFile();
    void ratedToggled(bool on);
    void continentChosen(int index);
    void countryChosen(int index);
    void sexChosen(int index);
    void showStar();
    AccountFields fields() const;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QComboBox *ComboBox1, *ComboBox3;
    CountryComboBox* ComboBox2;
    QCheckBox *CheckBox1, *CheckBox2;
    StyledButton *Button1, *Button2, *Button3, *Button4;
    AnimatedPicture* star_;
    bool pointerSeen_ = false;
    bool filling_ = false;
};

class ResultsTab : public TabPage {
    Q_OBJECT
public:
    explicit ResultsTab(AccountContext& context, QWidget* parent = nullptr);
    QString title() const override;
    void refresh() override;
    // The right column's texts; empty when "No Connect" is shown.
    QStringList values() const;

protected:
    void paintContent(QPainter& painter) override;

private:
    StyledButton* ButtonRef2;
};

class TopTenTab : public TabPage {
    Q_OBJECT
public:
    explicit TopTenTab(AccountContext& context, QWidget* parent = nullptr);
    QString title() const override;
    void refresh() override;
    int rowsShown() const;

protected:
    void paintContent(QPainter& painter) override;

private:
    StyledButton* ButtonRef3;
};

class FynsTab : public TabPage {
    Q_OBJECT
public:
    explicit FynsTab(AccountContext& context, QWidget* parent = nullptr);
    QString title() const override;
    void refresh() override;

protected:
    void paintContent(QPainter& painter) override;

private:
    void transferClicked();
    void startTransfer(const QString& to, qint64 amount);
    void showTransferAnswer(const member::TransferAnswer& answer, bool answered, const QString& to);
    bool refusedRecipient(const QString& to) const;
    void refreshClicked();

    AnimatedPicture* gif_;
    QSpinBox* SpinFynsAddUs;
    QLineEdit* EditFynsAddUs;
    StyledButton* ButtonFynsAddUs;
    StyledButton* ButtonRef4;
    bool transferUnderWay_ = false;
};

// The photo (or the placeholder face) inside the frame picture.
QImage framedAvatar(const QImage& avatar, QChar sex);

class AboutMeTab : public TabPage {
    Q_OBJECT
public:
    explicit AboutMeTab(AccountContext& context, QWidget* parent = nullptr);
    QString title() const override;
    void refresh() override;

protected:
    void paintContent(QPainter& painter) override;

private:
    void openEditor();
    StyledButton* ButtonAva1;
};

class ChairmanTab : public TabPage {
    Q_OBJECT
public:
    explicit ChairmanTab(AccountContext& context, QWidget* parent = nullptr);
    QString title() const override;
    // What a click at pos does: copies or opens the row's value.
    void clickAt(QPoint pos);

protected:
    void paintContent(QPainter& painter) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The fourteen profile rows: icon picture name, text of a profile.
struct ProfileRow {
    const char* icon;
    QString TInfo14::*field;
};
const std::array<ProfileRow, 14>& profileRows();

} // namespace talvern::account
