#pragma once
// The lobby's player panel: two columns and six rows (nick, rating, place,
// games, registration, last game), each row a vertical gradient from light
// red (even rows) or light green (odd rows) to white, navy text.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace talvern {

class TourPlayerPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    explicit TourPlayerPanel(QWidget* parent = nullptr);

    void setTexts(const QStringList& left, const QStringList& right);
    QString text(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList left_, right_;
};

} // namespace talvern
