pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Layouts
import QtQuick.Templates as T
import "Workflow.js" as Workflow

// F1: what the current step asks of the operator, and the keys.
DesignDialog {
    id: helpDialog

    // The shown research and its page (null for none, or while the page is not built).
    property BalancingSession session: null
    property ResearchView view: null
    // Read while shown only (the window may be going away otherwise).
    readonly property var help: visible
                                ? Workflow.helpFor(session ? session.mode : -1,
                                                   view ? view.pageIndex : 0,
                                                   view ? view.trimBalancing : false,
                                                   angle => Units.shownAngle(angle),
                                                   view ? view.layout : undefined)
                                : ({ title: "", text: "" })
    title: help.title
    modal: true
    anchors.centerIn: T.Overlay.overlay

    ColumnLayout {
        width: helpDialog.availableWidth
        spacing: 14
        Text {
            objectName: "helpText"
            Layout.fillWidth: true
            text: helpDialog.help.text
            color: Theme.text
            font.pixelSize: Theme.fontEmphasis
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Клавиши: Ctrl+N — новое исследование, Ctrl+O — открыть, Ctrl+S — сохранить, "
                       + "Ctrl+Shift+S — сохранить как, Ctrl+W — закрыть, Ctrl+P — отчёт, "
                       + "Tab — следующее поле, Enter — далее, F1 — эта справка.")
            color: Theme.mutedText
            font.pixelSize: Theme.fontNote
            wrapMode: Text.WordWrap
        }
    }

    footer: RowLayout {
        Item { Layout.fillWidth: true }
        DesignButton {
            Layout.bottomMargin: 24
            Layout.rightMargin: 28
            text: qsTr("Понятно")
            onClicked: helpDialog.close()
        }
    }
}
