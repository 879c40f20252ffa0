#pragma once
// The country list of a continent: an owner-drawn combo box whose items are
// 18 pixels high, each with its flag 2 pixels right of and below the item's
// corner and the English name 8 pixels right of the flag.

#include "core/countries.h"

#include <QComboBox>
#include <QImage>
#include <QString>

class QPainter;

namespace talvern {

class CountryComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 18;
    static constexpr QPoint FlagOffset{2, 2};
    static constexpr QSize FlagSize{14, 12};
    static constexpr int NameGap = 8; // from the flag's right edge to the name

    explicit CountryComboBox(QWidget* parent = nullptr);

    // Refills the list with the continent's entries in index order (an
    // unknown continent gives the one entry "Unknown").
    void fillContinent(int continent);
    int continent() const { return continent_; }
    // The chosen entry's code "C-NNN".
    QString code() const;

    // Draws one item into rect: background, flag (when there is one), name.
    static void drawItem(QPainter& painter, const QRect& rect, const QString& name,
                         const QImage& flag, const QColor& background, const QColor& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int continent_ = 0;
};

// The flag of an entry, 14 x 12; the unknown country's for an unknown code.
QImage flagPicture(const countries::Country& country);

// Refills a box with the six continents, in list order, in the language.
void fillContinentBox(QComboBox* box, int language);
// Refills a box with the two sexes ("Male", "Female") in the language.
void fillSexBox(QComboBox* box, int language);

// Draws the flag of a code "C-NNN" with its top-left corner at (x, y); an
// unknown or malformed code draws the unknown country's flag.
void drawFlag(const QString& code, QPainter& painter, int x, int y);

} // namespace talvern
