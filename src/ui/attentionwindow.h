#pragma once
// The attention window: up to three lines of text (the third a link) and an
// Ok button. Every notice and error of the program goes through it.

#include <QDialog>

#include <functional>

class QLabel;

namespace talvern {

class TFormLink : public QDialog {
    Q_OBJECT
public:
    explicit TFormLink(QWidget* parent = nullptr);
    void setLines(const QString& line1, const QString& line2 = {}, const QString& link = {});
    QString lineText(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* labels_[3];
};

// The colour theme the attention window is painted in (the main window sets
// it whenever the theme changes).
void setAttentionTheme(int theme);

// Shows the attention window modally over parent.
void ShowAttention(QWidget* parent, const QString& line1, const QString& line2 = {},
                   const QString& link = {});

// Tests that drive whole windows take the notices here instead of a modal
// window; an empty function restores the window.
void setAttentionSinkForTests(std::function<void(const QStringList& lines)> sink);

} // namespace talvern
