#pragma once

#include <QHeaderView>

class GridColumnsModel;

/// The header of a GridView: paints each caption (wrapped when asked) with the sort image of
/// the column's key right of it, and reports every button's click on a section. Left clicks
/// that end a drag or a resize are not clicks.
class GridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GridHeader(QWidget* parent = nullptr);

    /// Captions wrap onto further lines instead of being elided.
    void setWrapCaptions(bool wrap);
    bool wrapCaptions() const { return m_wrap; }
    /// A fixed header height in pixels; 0 keeps the style's height.
    void setFixedHeaderHeight(int pixels);

    /// Whether the sort images are painted (on by default). The keys stay either way.
    void setSortImagesShown(bool shown);
    bool sortImagesShown() const { return m_sortImages; }
    /// The sort image painted on a logical section: -1 none, 0 ascending, 1 descending.
    int sortImageOf(int logicalIndex) const;

    QSize sizeHint() const override;

signals:
    /// A click on a section (never outside the sections), with its button and modifiers.
    void sectionClickedWith(int logicalIndex, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const GridColumnsModel* gridModel() const;
    void leftSectionClicked(int logicalIndex);

    bool m_wrap = false;
    bool m_sortImages = true;
    int m_fixedHeight = 0;
    int m_pressedOther = -1; // section under a right or middle press
    Qt::KeyboardModifiers m_releaseModifiers;
};
