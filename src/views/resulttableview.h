#pragma once
// TResultTableView: the read-only grid that shows one financial table on the
// tables page.
//
// It shows a TResultTableModel the way RenderTable draws the table into a
// document, but lays out and paints only the rows in sight, so that a table
// of thousands of rows shows at once. Every row is one line of the table's
// font high, with 2 pixels of padding above and below; the title row spans
// the table, centred and without borders. Columns are as wide as the
// table's column widths ask, widened where a cell's text needs more (texts
// never wrap); with the style's AutoWidth, as wide as their widest text. When
// the title needs more than the columns give, they share the shortfall. With
// the style's Borders, 1-pixel lines in the border colour frame every cell
// below the title. There are no header sections and no grid of the view's
// own.

#include <QTableView>

class TResultTableModel;

class TResultTableView : public QTableView {
    Q_OBJECT
public:
    explicit TResultTableView(QWidget *parent = nullptr);

    // Shows model, which the view takes over (the previous one is deleted);
    // nullptr shows nothing. Sizes the rows and columns for it.
    void SetTableModel(TResultTableModel *model);
    // The model shown; nullptr when none.
    TResultTableModel *TableModel() const { return m_model; }

    // Pixels between a cell's edge and its text.
    static constexpr int CellPadding = 2;
    // Pixels of white between the view's frame and the table.
    static constexpr int PageMargin = 4;

protected:
    void updateGeometries() override;

private:
    void sizeSections();

    TResultTableModel *m_model = nullptr; // owned
};
