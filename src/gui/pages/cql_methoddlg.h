#pragma once

// The method page: the previews of the converted pictures in a list, the
// choice between fitting them to the wallpaper with their proportions kept
// and stretching them to it, and the two editors. The list shows the
// previews of the method chosen; an edit or a composition makes the edited
// picture's four work pictures again, the preview on show at once and the
// other three a moment later, so that the list shows the change without
// waiting for the large pictures.

#include <QTimer>

#include "app/cqlpage.h"
#include "pages/methodflow.h"

class CBQEffect;
class CImageButton;
class CQL_ListCtrl;
class CTransparentImage;
class MessageSink;
class PictureEditors;
class QFrame;
class QRadioButton;
class SettingsFile;

class CQL_MethodDlg : public CQLPage {
    Q_OBJECT

public:
    // editors, sink: kept by the caller for the page's life.
    CQL_MethodDlg(CBQEffect& engine, const SettingsFile& settings, MessageSink& sink,
                  PictureEditors& editors, QWidget* parent = nullptr);

    // The wizard shows the page with a conversion in hand: the list is
    // filled with the previews of the method chosen.
    void enterPage() override;

    int method() const { return m_flow.method(); }
    const MethodFlow& flow() const { return m_flow; }
    CQL_ListCtrl* list() const { return m_list; }
    QRadioButton* fitRadio() const { return m_radio1046; }
    QRadioButton* stretchRadio() const { return m_radio1047; }
    CImageButton* fitLabel() const { return m_button1051; }
    CImageButton* stretchLabel() const { return m_button1052; }
    CImageButton* editButton() const { return m_button1053; }
    CImageButton* composeButton() const { return m_button1054; }

private:
    void ChooseMethod(int method);
    void ShowMethod();
    void FillList();
    void RunEditor(EditKind kind, CImageButton* button);
    void OnListCommand(int id, int item);
    void OnReconversionTimer();
    void PlaceEdgeStrips();

    MethodFlow m_flow;
    PictureEditors& m_editors;
    CTransparentImage* m_skin309;
    QFrame* m_frame1087;
    CQL_ListCtrl* m_list;
    CTransparentImage* m_corner1088;
    CTransparentImage* m_corner1089;
    QRadioButton* m_radio1046;
    QRadioButton* m_radio1047;
    CImageButton* m_button1051;
    CImageButton* m_button1052;
    CImageButton* m_button1053;
    CImageButton* m_button1054;
    // Timers 5 (after an edit) and 6 (after a composition) in one: the kind
    // of change waits in the flow.
    QTimer m_reconversionTimer;
};
