#pragma once
// TfrmChapters: "Mantenimiento de capítulos del informe", the modal dialog
// that maintains the chapter outline.
//
// A grid over the chapter data set in outline order ("Nro." read-only,
// "Título" edited in place and stored when the cell is left), "&Insertar"
// (a new chapter in front of the current one, at its level; disabled on a
// level-3 chapter), "&Eliminar" (the current chapter and its sub-chapters,
// after confirmation) and "Cerrar". Insert and delete run through
// ChapterOutline, each in one transaction; their errors propagate to the
// program's error display after the grid shows the stored outline again.
// OutlineChanged tells whether the outline was changed while the dialog was
// open. The data set is not owned.

#include <QDialog>

class QPushButton;
class QTableWidget;
class TDataSet;

class TfrmChapters : public QDialog {
    Q_OBJECT
public:
    TfrmChapters(TDataSet &chapters, QWidget *parent = nullptr);
    ~TfrmChapters() override;

    bool OutlineChanged() const { return m_changed; }
    QTableWidget *Grid() const { return m_grid; }
    QPushButton *InsertButton() const { return m_insert; }
    QPushButton *DeleteButton() const { return m_delete; }

    // The commands of the buttons ("&Eliminar" asks first).
    void InsertChapter();
    void DeleteChapter();
    // Selects the grid row of the data set's current chapter.
    void ShowCurrent();

private:
    void reload();
    void rowChanged(int row);
    void titleEdited(int row, int column);
    void updateButtons();

    TDataSet &m_chapters;
    QTableWidget *m_grid;
    QPushButton *m_insert;
    QPushButton *m_delete;
    bool m_changed = false;
    bool m_loading = false;
};
