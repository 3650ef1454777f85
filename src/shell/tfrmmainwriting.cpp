// TfrmMain: the writing page — the frame TfrmRedaccion in place of the page
// that held its place, its commands on the "Procesador" toolbar and in the
// "&Edición" and "&Formato" menus. The chapter tree follows the plan session
// (built when a plan opens, cleared when it closes: tfrmmaincommands.cpp).

#include "tfrmmain.h"

#include "contexthelp.h"
#include "speller.h"
#include "tdtm.h"
#include "tfrmfile.h"
#include "tfrmredaccion.h"
#include "ttablasmgr.h"
#include "writingcommands.h"
#include "writingedit.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>

void TfrmMain::createWritingFrame()
{
    m_frmRedaccion = new TfrmRedaccion(*m_dtm, *m_rules, *m_tablas, nullptr, m_pages);
    QWidget *placeholder = m_pages->widget(ContextHelp::Redaccion);
    m_pages->insertWidget(ContextHelp::Redaccion, m_frmRedaccion);
    if (placeholder) {
        m_pages->removeWidget(placeholder);
        placeholder->deleteLater();
    }
    m_frmRedaccion->ShowQuickHelp = [this](int line) { ShowQuickHelp(line); };
    m_frmRedaccion->FillToolBar(m_tbProcesador);
    // The writing toolbar is long: it takes a row of its own above the
    // quick-help strip (the row shows only on the writing page).
    removeToolBar(m_tbProcesador);
    insertToolBar(m_tbAyuda, m_tbProcesador);
    insertToolBarBreak(m_tbProcesador);
    insertToolBarBreak(m_tbAyuda);
    m_tbProcesador->hide();
    // "Insertar cifra" in the "&Edición" menu as well (enabled with the page).
    m_mnuEdicion->addSeparator();
    m_mnuEdicion->addAction(m_frmRedaccion->FrameAction(QStringLiteral("actInsertFigure")));
    m_frmRedaccion->Commands().Bind([this](const QString &name) { return action(name); });
    m_frmRedaccion->BindSpellOptions(action("actOpcionesOrtografia"));
    // The editor's right-click menu: undo; cut, copy and paste.
    m_frmRedaccion->Editor()->SetStandardMenuItems(
        {action("actDeshacer"), nullptr, action("actCortar"), action("actCopiar"),
         action("actPegar")});
}
