pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQml.Models
import "Workflow.js" as Workflow
import "Format.js" as Format

// The main window: device state and commands, research commands, one tab and one workflow
// view per open research, the welcome card and the window's dialogs.
ApplicationWindow {
    id: window

    // Masses are shown as finely as the chosen mass unit needs (read at each use).
    readonly property bool numbersFollowUnits: Format.useUnits(Units)
    // Index of the current research in Researches; -1 for none.
    property int selected: -1
    // The list changes by one research added or closed, so its count follows every change.
    readonly property var currentSession: selected >= 0 && selected < Researches.count ? Researches.at(selected) : null

    readonly property alias newResearchMenu: newResearchMenu
    readonly property alias openDialog: openDialog
    readonly property alias saveDialog: saveDialog
    readonly property alias closeDialog: closeDialog
    readonly property alias errorDialog: errorDialog
    readonly property alias busyPopup: busyPopup
    readonly property alias settingsDialog: settingsDialog
    readonly property alias libraryDialog: libraryDialog
    readonly property alias quitDialog: quitDialog
    readonly property alias helpDialog: helpDialog
    readonly property alias researchViews: views
    readonly property alias tabListMenu: tabListMenu

    // Ctrl+P: the report of the current research. The page is shown here; report actions
    // (printing, a PDF) may follow the signal.
    signal reportRequested(var session)

    // Researches waiting to be saved before a close or the end of the program goes on, and
    // which of the two follows ("close", "quit"; empty while nothing waits).
    property var _pendingSaves: []
    property string _afterSaves: ""
    property bool _quitConfirmed: false
    // Shown after the device state: what went wrong with the automatic start of the device.
    property string deviceNotice: ""

    // The name a file URL ends in.
    function fileName(url) {
        const text = decodeURIComponent(String(url))
        return text.substring(text.lastIndexOf("/") + 1)
    }

    // Window title: the current project's file (or, before its first save, the research's
    // title), marked while it holds unsaved changes, and the application's name.
    function windowTitle(session) {
        if (!session)
            return Application.displayName
        const name = String(session.fileUrl).length > 0 ? fileName(session.fileUrl) : session.title
        return (session.modified ? "• " : "") + name + " — " + Application.displayName
    }

    function unsavedSessions() {
        const unsaved = []
        for (let i = 0; i < Researches.count; ++i) {
            if (Researches.at(i).modified)
                unsaved.push(Researches.at(i))
        }
        return unsaved
    }

    function currentView() {
        return researchView(selected)
    }
    // The page of the research at a tab, null while it has not been shown yet (or no such tab).
    function researchView(index) {
        const loader = index >= 0 && index < viewRepeater.count ? viewRepeater.itemAt(index) as Loader : null
        return loader ? loader.item : null
    }
    readonly property alias recordingFileDialog: recordingFileDialog
    readonly property alias recordingDialog: recordingDialog
    readonly property alias replayPopup: replayPopup
    readonly property alias unitsDialog: unitsDialog

    // Dot colour, state text and connect command for a device state.
    function deviceStateInfo(state) {
        switch (state) {
        case DeviceState.Ready:
            return { dot: Theme.deviceReady, text: qsTr("Прибор готов"), command: qsTr("Отключить") }
        case DeviceState.Working:
            return { dot: Theme.deviceMeasuring, text: qsTr("Измерение"), command: qsTr("Отключить") }
        default:
            return { dot: Theme.deviceOff, text: qsTr("Прибор отключён"), command: qsTr("Подключить") }
        }
    }

    // Selection after the research at `closed` has gone and `remaining` are left: the one that
    // moved into its place, else the new last one, else none.
    function selectionAfterClose(closed, remaining) {
        return Math.min(closed, remaining - 1)
    }

    // A project location as a file URL: a bare absolute path is taken as a local file, since
    // the backend refuses anything that is not a local-file URL.
    function fileUrl(url) {
        const text = String(url)
        return text.startsWith("/") ? openDialog.localFileUrl(text) : text
    }

    // Both file dialogs start next time in the folder of the project last opened or saved.
    function rememberFolder(folder) {
        openDialog.currentFolder = folder
        saveDialog.currentFolder = folder
    }

    function createResearch(mode) {
        selected = Researches.indexOf(Researches.create(mode))
    }

    function openProject(url) {
        const index = Researches.indexOf(Researches.open(fileUrl(url)))
        if (index >= 0)
            selected = index
    }

    function saveProject(url) {
        return Researches.save(currentSession, fileUrl(url))
    }

    // "Сохранить" and Ctrl+S: into the research's own file when it has one, else through the
    // save dialog.
    function saveCurrent() {
        if (!currentSession)
            return
        if (String(currentSession.fileUrl).length > 0)
            Researches.save(currentSession, currentSession.fileUrl)
        else
            saveDialog.open()
    }

    // "Закрыть" and Ctrl+W: a research without unsaved changes closes at once; otherwise the
    // operator chooses to save, discard or cancel.
    function requestClose() {
        if (!currentSession)
            return
        if (currentSession.modified)
            closeDialog.open()
        else
            closeCurrent()
    }

    function saveThen(list, after) {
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
            selected = index
            saveDialog.open()
            return
        }
        const after = _afterSaves
        _afterSaves = ""
        if (after === "close")
            closeCurrent()
        else if (after === "quit")
            quit()
    }

    function abandonSaving() {
        _pendingSaves = []
        _afterSaves = ""
    }

    function quit() {
        _quitConfirmed = true
        window.close()
    }

    function showReport() {
        const view = currentView()
        if (!view)
            return
        view.go(Workflow.reportPage(view.pages))
        reportRequested(currentSession)
    }

    // Connects the chosen device at start when the settings ask for it; a failure is shown in
    // the header's status line rather than as a dialog over the starting window.
    function autoStart() {
        const flag = Settings.value("device_auto_start", false)
        if (!(flag === true || flag === "true" || flag === 1))
            return
        autoStartWatch.running = true
        Measurement.connectDevice()
        if (autoStartWatch.running && Measurement.deviceState === DeviceState.Disconnected && autoStartWatch.message.length > 0)
            autoStartWatch.failSoon()
    }

    function closeCurrent() {
        const closed = selected
        if (Researches.close(Researches.at(closed)))
            selected = selectionAfterClose(closed, Researches.count)
    }

    // Shows the signals of a recording, or says why it cannot be read.
    function showRecording(url) {
        if (Measurement.recordingViewer.open(fileUrl(url))) {
            recordingDialog.open()
        } else {
            errorDialog.message = Measurement.recordingViewer.message
            errorDialog.open()
        }
    }

    function toggleDevice() {
        if (Measurement.deviceState === DeviceState.Disconnected)
            Measurement.connectDevice()
        else
            Measurement.disconnectDevice()
    }

    // Opens at a size that fits the screen (at most 1440×960) and works down to 1024×700. The
    // program's own window comes back where the operator left it, kept in the settings store as
    // "x,y,width,height,maximized".
    property bool remembersGeometry: false
    // Below 800 px of height the header and margins close up, so the page keeps its room.
    readonly property bool compactHeight: height < 800

    function restoreGeometry() {
        const stored = Settings.value("window_geometry", "")
        const g = String(stored).split(",").map(Number)
        if (g.length !== 5 || g.some(v => !isFinite(v)))
            return
        // Only where it is still on a screen: a monitor that has gone must not hide the window.
        const screens = Array.from(Qt.application.screens)
        const onScreen = screens.some(sc => g[0] + 100 <= sc.virtualX + sc.width && g[0] + g[2] - 100 >= sc.virtualX
                                            && g[1] >= sc.virtualY - 10 && g[1] + 40 <= sc.virtualY + sc.height)
        if (!onScreen)
            return
        x = g[0]
        y = g[1]
        width = Math.max(minimumWidth, g[2])
        height = Math.max(minimumHeight, g[3])
        if (g[4] === 1)
            visibility = Window.Maximized
    }

    function storeGeometry() {
        if (!remembersGeometry || visibility === Window.Minimized || visibility === Window.Hidden)
            return
        const maximized = visibility === Window.Maximized || visibility === Window.FullScreen
        // A maximized window keeps the size it had before, so it comes back to that when restored.
        const stored = String(Settings.value("window_geometry", "")).split(",")
        const normal = maximized && stored.length === 5 ? stored.slice(0, 4).join(",")
                                                         : x + "," + y + "," + width + "," + height
        Settings.setValue("window_geometry", normal + "," + (maximized ? 1 : 0))
    }

    width: Math.max(minimumWidth, Math.min(1440, Screen.desktopAvailableWidth - 40))
    height: Math.max(minimumHeight, Math.min(960, Screen.desktopAvailableHeight - 60))
    minimumWidth: 1024
    minimumHeight: 700
    visible: true
    title: windowTitle(currentSession)
    color: Theme.window
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontTitle
    palette.window: Theme.window
    palette.windowText: Theme.text
    palette.text: Theme.text
    palette.buttonText: Theme.text
    palette.base: Theme.surface
    palette.button: Theme.surface
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.textOnAccent

    // Drawn as an item as well, so grabs of the window show it too.
    background: Rectangle {
        color: Theme.window
    }

    header: Rectangle {
        implicitHeight: window.compactHeight ? 118 : 146
        color: Theme.header

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: window.compactHeight ? 12 : 20
            spacing: window.compactHeight ? 10 : 14

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                // The title takes what the state and the buttons leave; a narrow window elides it
                // rather than push the buttons out of sight.
                Label {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 120
                    text: Application.displayName
                    color: Theme.headerTitle
                    font.pixelSize: window.compactHeight ? 22 : 26
                    font.bold: true
                    elide: Text.ElideRight
                }
                Rectangle {
                    objectName: "deviceDot"
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: 5
                    color: window.deviceStateInfo(Measurement.deviceState).dot
                }
                Label {
                    objectName: "deviceStateText"
                    Layout.rightMargin: 8
                    // A long notice elides within what the title's least width leaves.
                    Layout.maximumWidth: Math.max(160, window.width - 880)
                    // The window's own notice, else the device's reconnection.
                    readonly property string notice: window.deviceNotice.length > 0
                        ? window.deviceNotice : Measurement.connectionNotice
                    text: window.deviceStateInfo(Measurement.deviceState).text
                          + (notice.length > 0 ? "  ·  " + notice : "")
                    color: notice.length > 0 ? Theme.headerNotice : Theme.headerStatus
                    font.pixelSize: Theme.fontSecondary
                    elide: Text.ElideRight
                }
                DesignButton {
                    objectName: "connectButton"
                    darkSurface: true
                    text: window.deviceStateInfo(Measurement.deviceState).command
                    onClicked: window.toggleDevice()
                }
                DesignButton {
                    objectName: "libraryButton"
                    darkSurface: true
                    text: qsTr("Библиотека")
                    onClicked: libraryDialog.open()
                }
                DesignButton {
                    darkSurface: true
                    text: qsTr("Настройки")
                    onClicked: settingsDialog.open()
                }
                DesignButton {
                    darkSurface: true
                    text: qsTr("Единицы")
                    onClicked: unitsDialog.open()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                DesignButton {
                    id: newResearchButton
                    darkSurface: true
                    text: qsTr("+  Новое исследование")
                    onClicked: newResearchMenu.open()

                    Menu {
                        id: newResearchMenu
                        y: newResearchButton.height + 8
                        width: Math.min(420, window.width - 40)
                        padding: 8

                        background: Rectangle {
                            color: Theme.surface
                            radius: 16
                            border.color: Theme.popupFrame
                        }

                        DesignMenuItem {
                            text: qsTr("Одна плоскость без фазы")
                            onTriggered: window.createResearch(0)
                        }
                        DesignMenuItem {
                            text: qsTr("Одна плоскость с фазой")
                            onTriggered: window.createResearch(1)
                        }
                        DesignMenuItem {
                            text: qsTr("Две плоскости с фазой")
                            onTriggered: window.createResearch(2)
                        }
                        DesignMenuItem {
                            text: qsTr("Многоплоскостная балансировка")
                            onTriggered: window.createResearch(3)
                        }
                    }
                }
                DesignButton {
                    darkSurface: true
                    text: qsTr("Открыть")
                    onClicked: openDialog.open()
                }
                DesignButton {
                    darkSurface: true
                    text: qsTr("Сохранить")
                    enabled: window.currentSession !== null
                    onClicked: window.saveCurrent()
                }
                DesignButton {
                    darkSurface: true
                    text: qsTr("Закрыть")
                    enabled: window.currentSession !== null
                    onClicked: window.requestClose()
                }
                DesignButton {
                    objectName: "recordingsButton"
                    darkSurface: true
                    text: qsTr("Записи сигналов")
                    onClicked: recordingFileDialog.open()
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "researchCounter"
                    // The tabs show the researches too; a narrow window gives its room to the buttons.
                    visible: window.width >= 1180
                    text: qsTr("ИССЛЕДОВАНИЯ  /  ") + Researches.count
                    color: Theme.headerCaption
                    font.pixelSize: Theme.fontCaption
                    font.letterSpacing: 1.5
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: window.compactHeight ? 12 : 24
        spacing: window.compactHeight ? 10 : 18
        visible: Researches.count > 0

        RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TabBar {
            id: tabs
            Layout.fillWidth: true
            spacing: 8
            currentIndex: window.selected
            background: null

            // Rows come and go one at a time: the other tabs and views stay as they are.
            Repeater {
                model: Researches

                TabButton {
                    id: tab
                    required property int index
                    required property var session
                    readonly property bool current: window !== null && index === window.selected

                    width: implicitWidth
                    implicitHeight: Theme.buttonHeight
                    leftPadding: 20
                    rightPadding: 20
                    readonly property bool unsaved: session ? session.modified : false
                    text: session ? session.title : ""
                    font.pixelSize: Theme.fontBody
                    focusPolicy: Qt.StrongFocus
                    onClicked: window.selected = index
                    Keys.onReturnPressed: window.selected = index
                    Keys.onEnterPressed: window.selected = index

                    contentItem: Text {
                        leftPadding: tab.unsaved ? 16 : 0
                        text: tab.text
                        font: tab.font
                        color: Theme.text
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight

                        // Marks a research with unsaved changes.
                        Rectangle {
                            objectName: "unsavedMark"
                            visible: tab.unsaved
                            width: 8
                            height: 8
                            radius: 4
                            color: Theme.unsavedMark
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle {
                        radius: Theme.buttonRadius
                        color: tab.current ? Theme.surface : Theme.tabIdle
                        border.color: tab.visualFocus ? Theme.accentText : Theme.accent
                        border.width: tab.visualFocus ? 3 : tab.current ? 1 : 0
                    }
                }
            }
        }

        // More tabs than the bar shows: a list of every research reaches each of them.
        DesignButton {
            id: tabListButton
            objectName: "tabListButton"
            visible: tabs.contentWidth > tabs.width + 1
            text: qsTr("Все (%1)  ▾").arg(Researches.count)
            Accessible.name: qsTr("Список открытых исследований")
            onClicked: tabListMenu.open()

            Menu {
                id: tabListMenu
                objectName: "tabListMenu"
                y: tabListButton.height + 8
                x: tabListButton.width - width
                width: Math.min(460, window.width - 40)
                padding: 8
                background: Rectangle {
                    color: Theme.surface
                    radius: 16
                    border.color: Theme.popupFrame
                }

                Instantiator {
                    model: Researches
                    onObjectAdded: (index, object) => tabListMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => tabListMenu.removeItem(object)
                    DesignMenuItem {
                        required property int index
                        required property var session
                        text: (index === window.selected ? "●  " : "") + (session ? session.title : "")
                        onTriggered: window.selected = index
                    }
                }
            }
        }
        }

        StackLayout {
            id: views
            objectName: "researchViews"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: window.selected

            Repeater {
                id: viewRepeater
                model: Researches

                // A research's page is built when its tab is first shown and kept from then on, so
                // that many open researches cost little until they are looked at.
                // (By its file: an inline component of a delegate is bound to the delegate's
                // context, which a Loader cannot create it in.)
                Loader {
                    id: pageLoader
                    required property int index
                    required property var session
                    readonly property bool shown: index === views.currentIndex
                    function build() {
                        if (shown && !item)
                            setSource(Qt.resolvedUrl("ResearchView.qml"), { session: session })
                    }
                    onShownChanged: build()
                    Component.onCompleted: build()
                    Connections {
                        target: pageLoader.item
                        ignoreUnknownSignals: true
                        function onRecordingRequested(file) { window.showRecording(file) }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "welcomeCard"
        visible: Researches.count === 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 100, 920)
        height: 360
        radius: 24
        color: Theme.surface
        border.color: Theme.frame

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 40
            spacing: 22

            Label {
                Layout.fillWidth: true
                text: qsTr("Точная балансировка. Понятный процесс.")
                font.pixelSize: Theme.fontDisplay
                font.bold: true
                wrapMode: Text.WordWrap
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Выберите метод и начните новое исследование. Все измерения и результаты будут сохранены в одном проекте.")
                color: Theme.hintText
                font.pixelSize: Theme.fontSubheading
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                Repeater {
                    // Untranslated in the model, translated in the delegate: a model that a change of
                    // language rebuilds would rebuild the buttons inside the layout.
                    model: [QT_TR_NOOP("1 плоскость\nбез фазы"), QT_TR_NOOP("1 плоскость\nс фазой"), QT_TR_NOOP("2 плоскости\nс фазой"), QT_TR_NOOP("Многоплоскостная\nбалансировка")]

                    DesignButton {
                        required property int index
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 82
                        text: qsTr(modelData)
                        onClicked: window.createResearch(index)
                    }
                }
            }
        }
    }

    ProjectFileDialog {
        id: openDialog
        title: qsTr("Открыть проект")
        nameFilters: [qsTr("Проекты (*.json)"), qsTr("Все файлы (*)")]
        onAccepted: {
            window.rememberFolder(currentFolder)
            window.openProject(selectedFile)
        }
    }

    ProjectFileDialog {
        id: saveDialog
        title: qsTr("Сохранить проект")
        saveMode: true
        defaultSuffix: "json"
        nameFilters: [qsTr("Проекты (*.json)")]
        property bool savedLast: false
        onAccepted: {
            window.rememberFolder(currentFolder)
            savedLast = window.saveProject(selectedFile)
        }
        onRejected: window.abandonSaving()
        // A close waiting for this save goes on once the dialog has gone, so that it can open
        // again for the next research.
        onClosed: {
            if (window._afterSaves.length === 0)
                return
            if (savedLast)
                window.continueSaving()
            else
                window.abandonSaving()
        }
    }

    UnitSettingsDialog {
        id: unitsDialog
    }

    SettingsDialog {
        id: settingsDialog
    }

    LibraryDialog {
        id: libraryDialog
        onResearchOpened: index => window.selected = index
    }

    ProjectFileDialog {
        id: recordingFileDialog
        title: qsTr("Открыть запись сигналов")
        acceptLabel: qsTr("Показать")
        nameFilters: [qsTr("Записи сигналов (*.wav)"), qsTr("Все файлы (*)")]
        currentFolder: localFileUrl(Measurement.recordingsFolder)
        onAccepted: window.showRecording(selectedFile)
    }

    RecordingDialog {
        id: recordingDialog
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
                  .arg(window.currentSession ? window.currentSession.title : "")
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
                    window.closeCurrent()
                }
            }
            DesignButton {
                Layout.bottomMargin: 24
                Layout.rightMargin: 28
                text: qsTr("Сохранить")
                onClicked: {
                    closeDialog.close()
                    window.saveThen([window.currentSession], "close")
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
                    window.quit()
                }
            }
            DesignButton {
                Layout.bottomMargin: 24
                Layout.rightMargin: 28
                text: qsTr("Сохранить все")
                onClicked: {
                    quitDialog.close()
                    window.saveThen(window.unsavedSessions(), "quit")
                }
            }
        }
    }

    // F1: what the current step asks of the operator.
    DesignDialog {
        id: helpDialog
        // Read while shown only (the window may be going away otherwise).
        readonly property var help: visible && window
                                    ? Workflow.helpFor(window.currentSession ? window.currentSession.mode : -1,
                                                       window.currentView() ? window.currentView().pageIndex : 0,
                                                       window.currentView() ? window.currentView().trimBalancing : false,
                                                       angle => Units.shownAngle(angle),
                                                       window.currentView() ? window.currentView().layout : undefined)
                                    : ({ title: "", text: "" })
        title: help.title
        modal: true
        width: Math.min(760, window.width - 80)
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

    DesignDialog {
        id: errorDialog
        property string message
        title: qsTr("Ошибка")
        modal: true
        width: 560
        anchors.centerIn: T.Overlay.overlay

        Text {
            width: errorDialog.availableWidth
            text: errorDialog.message
            color: Theme.mutedText
            font.pixelSize: Theme.fontTitle
            wrapMode: Text.WordWrap
        }

        footer: RowLayout {
            spacing: Theme.spacing
            Item { Layout.fillWidth: true }
            DesignButton {
                Layout.bottomMargin: 24
                Layout.rightMargin: 28
                text: qsTr("Понятно")
                onClicked: errorDialog.close()
            }
        }
    }

    MeasurementPopup {
        id: busyPopup
    }

    RefusedRunDialog {
        id: refusedDialog
    }

    // The geometry is written a moment after the last move or resize.
    Timer {
        id: geometryTimer
        interval: 400
        onTriggered: window.storeGeometry()
    }
    onXChanged: if (remembersGeometry) geometryTimer.restart()
    onYChanged: if (remembersGeometry) geometryTimer.restart()
    onWidthChanged: if (remembersGeometry) geometryTimer.restart()
    onHeightChanged: if (remembersGeometry) geometryTimer.restart()
    onVisibilityChanged: if (remembersGeometry) geometryTimer.restart()
    Component.onCompleted: {
        if (remembersGeometry)
            restoreGeometry()
        autoStart()
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: newResearchMenu.open()
    }
    Shortcut {
        sequence: "Ctrl+O"
        onActivated: openDialog.open()
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: window.currentSession !== null
        onActivated: window.saveCurrent()
    }
    Shortcut {
        sequence: "Ctrl+Shift+S"
        enabled: window.currentSession !== null
        onActivated: saveDialog.open()
    }
    Shortcut {
        sequence: "Ctrl+W"
        enabled: window.currentSession !== null
        onActivated: window.requestClose()
    }
    Shortcut {
        sequence: "Ctrl+P"
        enabled: window.currentSession !== null
        onActivated: window.showReport()
    }
    Shortcut {
        sequence: "F1"
        onActivated: helpDialog.open()
    }

    onClosing: close => {
        if (window._quitConfirmed)
            return
        const unsaved = window.unsavedSessions()
        if (unsaved.length === 0)
            return
        close.accepted = false
        quitDialog.names = unsaved.map(s => s.title)
        quitDialog.open()
    }

    // Follows the automatic start of the device until it is ready or has failed.
    Timer {
        id: autoStartWatch
        property string message: ""
        interval: 10000
        // Messages that come with the failure, in whatever order, still reach the status line.
        function failSoon() {
            interval = 0
            restart()
        }
        function fail() {
            running = false
            window.deviceNotice = message.length > 0
                    ? qsTr("автозапуск не удался: %1").arg(message)
                    : qsTr("автозапуск не удался: прибор не ответил")
        }
        onTriggered: {
            interval = 10000
            if (Measurement.deviceState === DeviceState.Disconnected)
                fail()
        }
    }

    // A step measured again from its recording: how far it has got.
    DesignDialog {
        id: replayPopup
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: Measurement.replaying
        anchors.centerIn: T.Overlay.overlay
        width: 520

        ColumnLayout {
            width: replayPopup.availableWidth
            spacing: Theme.groupSpacing

            Text {
                Layout.fillWidth: true
                text: qsTr("Измерение по записи сигналов…")
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            ProgressBar {
                id: replayProgress
                objectName: "replayProgress"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: Measurement.replayProgress

                background: Rectangle {
                    implicitHeight: 8
                    radius: 4
                    color: Theme.progressTrack
                }
                contentItem: Item {
                    implicitHeight: 8
                    Rectangle {
                        width: replayProgress.visualPosition * parent.width
                        height: parent.height
                        radius: 4
                        color: Theme.accent
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("%1 %").arg(Math.round(Measurement.replayProgress * 100))
                color: Theme.mutedText
                font.pixelSize: Theme.fontSecondary
                horizontalAlignment: Text.AlignHCenter
            }
            DesignButton {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Отменить")
                onClicked: Measurement.cancel()
            }
        }
    }

    // Every part's messages (a research's come through Researches) in one dialog.
    function showMessage(message) {
        // During the automatic start a failure goes to the status line, not a dialog.
        if (autoStartWatch.running) {
            autoStartWatch.message = message
            return
        }
        // A refused run says it in its own dialog, with what to do.
        if (refusedDialog.causes.length > 0)
            return
        errorDialog.message = message
        errorDialog.open()
    }
    Connections {
        // Untyped: Qt 6.4's qmllint does not know a list model for the QObject it is.
        readonly property var researches: Researches
        target: researches
        function onError(message) { window.showMessage(message) }
    }
    Connections {
        target: Reports
        function onError(message) { window.showMessage(message) }
    }
    Connections {
        target: Settings
        function onError(message) { window.showMessage(message) }
    }
    Connections {
        target: Units
        function onError(message) { window.showMessage(message) }
    }
    Connections {
        target: Tools
        function onError(message) { window.showMessage(message) }
    }
    Connections {
        target: Library
        function onError(message) { window.showMessage(message) }
    }
    Connections {
        target: Measurement
        function onError(message) { window.showMessage(message) }
        function onDeviceChanged() {
            if (Measurement.deviceState !== DeviceState.Disconnected)
                window.deviceNotice = ""
            if (!autoStartWatch.running)
                return
            if (Measurement.deviceState !== DeviceState.Disconnected)
                autoStartWatch.running = false
            else
                autoStartWatch.failSoon()
        }
    }
}
