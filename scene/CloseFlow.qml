pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Layouts
import QtQuick.Templates as T

// Closing a research or the program: a research with unsaved changes is saved (into its file or
// through the save dialog), dropped or kept. The window does the selecting, the save dialog and
// the closing itself when asked.
Item {
    id: flow

    // The research shown (the open ones are Researches).
    property BalancingSession currentSession: null

    readonly property alias closeDialog: closeDialog
    readonly property alias quitDialog: quitDialog
    // A close or the end of the program waits for the save dialog.
    readonly property bool waiting: _afterSaves.length > 0

    signal selectRequested(int index)
    signal saveAsRequested()
    signal closeCurrentRequested()
    signal quitRequested()

    // Researches waiting to be saved before a close or the end of the program goes on, and
    // which of the two follows ("close", "quit"; empty while nothing waits).
    property var _pendingSaves: []
    property string _afterSaves: ""
    property bool _quitConfirmed: false

    function unsavedSessions(): var {
        const unsaved = []
        for (let i = 0; i < Researches.count; ++i) {
            if (Researches.at(i).modified)
                unsaved.push(Researches.at(i))
        }
        return unsaved
    }

    // "Закрыть" and Ctrl+W: a research without unsaved changes closes at once; otherwise the
    // operator chooses to save, discard or cancel.
    function requestClose() {
        if (!currentSession)
            return
        if (currentSession.modified)
            closeDialog.open()
        else
            closeCurrentRequested()
    }

    function saveThen(list: var, after: string) {
        _pendingSaves = list
        _afterSaves = after
        continueSaving()
    }

    // Saves the waiting researches one by one, each into its file or through the save dialog
    // (its tab shown, so the operator sees which one is asked for); a failed or cancelled save
    // ends the whole close.
    function continueSaving() {
        while (_pendingSaves.length > 0) {
            const session = _pendingSaves[0]
            const index = Researches.indexOf(session)
            if (index < 0 || !session.modified) {
                _pendingSaves = _pendingSaves.slice(1)
                continue
            }
            if (String(session.fileUrl).length > 0) {
                if (!Researches.save(session, session.fileUrl)) {
                    abandonSaving()
                    return
                }
                continue
            }
            selectRequested(index)
            saveAsRequested()
            return
        }
        const after = _afterSaves
        _afterSaves = ""
        if (after === "close")
            closeCurrentRequested()
        else if (after === "quit")
            quit()
    }

    function abandonSaving() {
        _pendingSaves = []
        _afterSaves = ""
    }

    function quit() {
        _quitConfirmed = true
        quitRequested()
    }

    // The window is asked to close: with unsaved researches it stays, and they are listed.
    function confirmClosing(close: var) {
        if (_quitConfirmed)
            return
        const unsaved = unsavedSessions()
        if (unsaved.length === 0)
            return
        close.accepted = false
        quitDialog.names = unsaved.map(s => s.title)
        quitDialog.open()
    }

    // Asked only for a research with unsaved changes.
    DesignDialog {
        id: closeDialog
        title: qsTr("Закрыть исследование?")
        modal: true
        width: 560
        anchors.centerIn: T.Overlay.overlay

        Text {
            width: closeDialog.availableWidth
            text: qsTr("В исследовании «%1» есть несохранённые изменения. Сохранить их перед закрытием?")
                  .arg(flow.currentSession ? flow.currentSession.title : "")
            color: Theme.mutedText
            font.pixelSize: Theme.fontTitle
            wrapMode: Text.WordWrap
        }

        footer: RowLayout {
            spacing: Theme.spacing
            Item { Layout.fillWidth: true }
            DesignButton {
                Layout.bottomMargin: 24
                text: qsTr("Отмена")
                onClicked: closeDialog.reject()
            }
            DesignButton {
                Layout.bottomMargin: 24
                text: qsTr("Не сохранять")
                onClicked: {
                    closeDialog.close()
                    flow.closeCurrentRequested()
                }
            }
            DesignButton {
                Layout.bottomMargin: 24
                Layout.rightMargin: 28
                text: qsTr("Сохранить")
                onClicked: {
                    closeDialog.close()
                    flow.saveThen([flow.currentSession], "close")
                }
            }
        }
    }

    // Ending the program with unsaved researches: they are listed, to be saved, dropped or kept.
    DesignDialog {
        id: quitDialog
        property var names: []
        title: qsTr("Сохранить изменения перед выходом?")
        modal: true
        width: 620
        anchors.centerIn: T.Overlay.overlay

        ColumnLayout {
            width: quitDialog.availableWidth
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: qsTr("Несохранённые изменения есть в исследованиях:")
                color: Theme.mutedText
                font.pixelSize: Theme.fontTitle
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: quitDialog.names
                Text {
                    required property string modelData
                    Layout.fillWidth: true
                    text: "• " + modelData
                    color: Theme.text
                    font.pixelSize: Theme.fontTitle
                    wrapMode: Text.WordWrap
                }
            }
        }

        footer: RowLayout {
            spacing: Theme.spacing
            Item { Layout.fillWidth: true }
            DesignButton {
                Layout.bottomMargin: 24
                text: qsTr("Отмена")
                onClicked: quitDialog.reject()
            }
            DesignButton {
                Layout.bottomMargin: 24
                text: qsTr("Не сохранять")
                onClicked: {
                    quitDialog.close()
                    flow.quit()
                }
            }
            DesignButton {
                Layout.bottomMargin: 24
                Layout.rightMargin: 28
                text: qsTr("Сохранить все")
                onClicked: {
                    quitDialog.close()
                    flow.saveThen(flow.unsavedSessions(), "quit")
                }
            }
        }
    }
}
