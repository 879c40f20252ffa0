/*
 * Draws the country box and flags. A delegate paints each list item through
 * CountryComboBox::drawItem, and paintEvent paints the closed box with the same routine, so the
 * list and the closed box look alike. fillContinent stores each entry's flag image under a private
 * item role that both painters read back, and remembers the continent so that code() can name the
 * chosen entry. Free helpers fill continent and sex boxes with words of a language and draw a flag
 * from its code.
 */
#include "countrycombo.h"

#include "core/words.h"
#include "ui/pictures.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace talvern {

namespace {

// The item data role that holds each entry's flag image.
constexpr int FlagRole = Qt::UserRole + 1;

class CountryItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width comes from the base delegate; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), CountryComboBox::ItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A selected item takes the palette's highlight colours, any other the base and text
        // colours.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& p = option.palette;
        CountryComboBox::drawItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                                  index.data(FlagRole).value<QImage>(),
                                  selected ? p.color(QPalette::Highlight) : p.color(QPalette::Base),
                                  selected ? p.color(QPalette::HighlightedText)
                                           : p.color(QPalette::Text));
    }
};

} // namespace

QImage flagPicture(const countries::Country& country) {
    return loadPicture(countries::flagName(country), CountryComboBox::FlagSize);
}

void drawFlag(const QString& code, QPainter& painter, int x, int y) {
    painter.drawImage(x, y, flagPicture(countries::fromCode(code)));
}

CountryComboBox::CountryComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new CountryItemDelegate(this));
    setIconSize(FlagSize);
}

void CountryComboBox::fillContinent(int continent) {
    clear();
    continent_ = continent;
    // At least one entry is added, so the box is never left empty; for an unknown continent
    // entry(continent, 0) gives it.
    const int count = std::max(countries::entryCount(continent), 1);
    for (int i = 0; i < count; ++i) {
        const countries::Country c = countries::entry(continent, i);
        addItem(c.name);
        // The box was cleared above, so index i is the item just added.
        setItemData(i, flagPicture(c), FlagRole);
    }
    // The popup list is at least as wide as the closed box.
    view()->setMinimumWidth(width());
}

// The closed box shows the chosen item drawn the same way.
void CountryComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clearing the text and icon makes the style draw only the frame and arrow; the item is then
    // drawn over the edit field.
    option.currentText.clear();
    option.currentIcon = {};
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    drawItem(painter, field, currentText(), itemData(currentIndex(), FlagRole).value<QImage>(),
             palette().color(QPalette::Base), palette().color(QPalette::Text));
}

QString CountryComboBox::code() const {
    // With no current item (index -1) the first entry's code is given.
    return countries::code(continent_, std::max(currentIndex(), 0));
}

void CountryComboBox::drawItem(QPainter& painter, const QRect& rect, const QString& name,
                               const QImage& flag, const QColor& background, const QColor& text) {
    painter.fillRect(rect, background);
    int nameX = rect.left();
    // Worked example: for a rect at (0, 0) the flag goes to (2, 2) and the name starts at 2 + 14 +
    // 8 = 24; without a flag it starts at 0.
    if (!flag.isNull()) {
        const QPoint at = rect.topLeft() + FlagOffset;
        painter.drawImage(at, flag);
        nameX = at.x() + FlagSize.width() + NameGap;
    }
    painter.setPen(text);
    painter.drawText(QRect(nameX, rect.top(), rect.right() - nameX, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
}

void fillContinentBox(QComboBox* box, int language) {
    box->clear();
    // The order here fixes each continent's index in the box.
    for (const Word* continent :
         {&w::Europe, &w::Asia, &w::NorthAmerica, &w::SouthAmerica, &w::Oceania, &w::Africa})
        box->addItem(wordText(*continent, language));
}

void fillSexBox(QComboBox* box, int language) {
    box->clear();
    box->addItems({wordText(w::Male, language), wordText(w::Female, language)});
}

} // namespace talvern
