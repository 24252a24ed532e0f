/*
 * Paints the column captions of a grid, each with a small sort triangle where its column has one,
 * and reports mouse clicks through one signal, sectionClickedWith. The sort image is asked from
 * the model at each paint, so the header holds no copy of the keys. Left clicks run through
 * QHeaderView, whose sectionClicked comes back to leftSectionClicked; other buttons are matched
 * here, press against release, through m_pressedOther.
 */
#include "ui/grid/grid_header.h"

#include "ui/grid/grid_columns_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace {

constexpr int kImageSize = 8;
constexpr int kMargin = 4;

// Our own sort images: a small filled triangle pointing up (ascending) or down.
void paintSortImage(QPainter* painter, const QRect& box, int image, const QColor& colour) {
    // h is half the width, 4 pixels, and y grows downwards. Around a centre of (50, 10), image 0
    // has its base at y 12 from x 46 to 54 and its tip at y 8; any other value gives the same
    // shape upside down.
    const QPointF c = QRectF(box).center();
    const qreal h = kImageSize / 2.0;
    QPainterPath path;
    if (image == 0) {
        path.moveTo(c.x() - h, c.y() + h / 2);
        path.lineTo(c.x() + h, c.y() + h / 2);
        path.lineTo(c.x(), c.y() - h / 2);
    } else {
        path.moveTo(c.x() - h, c.y() - h / 2);
        path.lineTo(c.x() + h, c.y() - h / 2);
        path.lineTo(c.x(), c.y() + h / 2);
    }
    path.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, colour);
    painter->restore();
}

} // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    setSectionResizeMode(QHeaderView::Interactive);
    setStretchLastSection(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    connect(this, &QHeaderView::sectionClicked, this, &GridHeader::leftSectionClicked);
}

void GridHeader::setWrapCaptions(bool wrap) {
    m_wrap = wrap;
    viewport()->update();
}

void GridHeader::setFixedHeaderHeight(int pixels) {
    m_fixedHeight = pixels;
    updateGeometry();
}

QSize GridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (m_fixedHeight > 0)
        size.setHeight(m_fixedHeight);
    return size;
}

const GridColumnsModel* GridHeader::gridModel() const {
    return qobject_cast<const GridColumnsModel*>(model());
}

void GridHeader::setSortImagesShown(bool shown) {
    m_sortImages = shown;
    viewport()->update();
}

int GridHeader::sortImageOf(int logicalIndex) const {
    // Images switched off, no model, or a model that is not a GridColumnsModel all give -1, which
    // paintSection takes as no image.
    const GridColumnsModel* grid = m_sortImages ? gridModel() : nullptr;
    return grid ? grid->SortList().ImageIndexOf(logicalIndex) : -1;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // The caption is saved before the option is emptied: the style paints the bare section, and
    // the text is drawn below, where room can be kept for the sort image.
    const QString caption = option.text;
    option.text.clear();
    option.icon = QIcon();
    option.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const int image = sortImageOf(logicalIndex);
    QRect textBox = rect.adjusted(kMargin, 1, -kMargin, -1);
    if (image >= 0)
        textBox.setRight(textBox.right() - kImageSize - kMargin);
    const int flags = static_cast<int>(option.textAlignment) | (m_wrap ? Qt::TextWordWrap : 0);
    const QColor textColour = option.palette.color(QPalette::ButtonText);
    painter->setPen(textColour);
    QRect used;
    if (m_wrap)
        painter->drawText(textBox, flags, caption, &used);
    else
        painter->drawText(textBox, flags,
                          fontMetrics().elidedText(caption, Qt::ElideRight, textBox.width()),
                          &used);
    if (image >= 0) {
        // The image follows the drawn text but stays inside the section. In a section from x 0 to
        // 99 the text box ends at 83 when there is an image; text ending at 40 puts the image at
        // 44, and text that overruns the box leaves it at 87.
        const int left = std::min(used.right() + kMargin, rect.right() - kMargin - kImageSize);
        paintSortImage(painter, QRect(left, rect.top(), kImageSize, rect.height()), image,
                       textColour);
    }
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A left press while another button is held cancels that button's click, as its release
        // then finds -1.
        m_pressedOther = -1;
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_pressedOther = logicalIndexAt(event->position().toPoint());
    event->accept();
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // sectionClicked is emitted from inside the base handler; it needs the modifiers.
        m_releaseModifiers = event->modifiers();
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    const int section = logicalIndexAt(event->position().toPoint());
    // Reading the pressed section also clears it, so one press reports at most one click. Press
    // and release both outside the sections give -1 twice, hence the test for section >= 0.
    const int pressed = std::exchange(m_pressedOther, -1);
    event->accept();
    if (section >= 0 && section == pressed)
        emit sectionClickedWith(section, event->button(), event->modifiers());
}

void GridHeader::contextMenuEvent(QContextMenuEvent* event) {
    // The right click already went to the column chooser; the grid's row menu must not open.
    event->accept();
}

void GridHeader::leftSectionClicked(int logicalIndex) {
    if (logicalIndex >= 0)
        emit sectionClickedWith(logicalIndex, Qt::LeftButton, m_releaseModifiers);
}
