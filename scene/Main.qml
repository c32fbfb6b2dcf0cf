pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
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

    readonly property alias newResearchMenu: mainHeader.newResearchMenu
    readonly property alias openDialog: openDialog
    readonly property alias saveDialog: saveDialog
    readonly property alias closeDialog: closeFlow.closeDialog
    readonly property alias errorDialog: errorDialog
    readonly property alias busyPopup: busyPopup
    readonly property alias settingsDialog: settingsDialog
    readonly property alias libraryDialog: libraryDialog
    readonly property alias quitDialog: closeFlow.quitDialog
    readonly property alias helpDialog: helpDialog
    readonly property alias researchViews: researchTabs.views
    readonly property alias tabListMenu: researchTabs.tabListMenu
    readonly property alias recordingFileDialog: recordingFileDialog
    readonly property alias recordingDialog: recordingDialog
    readonly property alias replayPopup: replayPopup
    readonly property alias unitsDialog: unitsDialog

    // Ctrl+P: the report of the current research. The page is shown here; report actions
    // (printing, a PDF) may follow the signal.
    signal reportRequested(var session)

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

    function currentView() {
        return researchView(selected)
    }
    // The page of the research at a tab, null while it has not been shown yet (or no such tab).
    function researchView(index) {
        return researchTabs.researchView(index)
    }

    // Dot colour, state text and connect command for a device state.
    function deviceStateInfo(state) {
        return mainHeader.deviceStateInfo(state)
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

    function unsavedSessions() {
        return closeFlow.unsavedSessions()
    }

    function requestClose() {
        closeFlow.requestClose()
    }

    function quit() {
        closeFlow.quit()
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

    header: MainHeader {
        id: mainHeader
        compact: window.compactHeight
        windowWidth: window.width
        sessionCount: Researches.count
        hasSession: window.currentSession !== null
        deviceNotice: window.deviceNotice
        onDeviceToggleRequested: window.toggleDevice()
        onLibraryRequested: libraryDialog.open()
        onSettingsRequested: settingsDialog.open()
        onUnitsRequested: unitsDialog.open()
        onResearchRequested: mode => window.createResearch(mode)
        onOpenRequested: openDialog.open()
        onSaveRequested: window.saveCurrent()
        onCloseRequested: window.requestClose()
        onRecordingsRequested: recordingFileDialog.open()
    }

    ResearchTabs {
        id: researchTabs
        anchors.fill: parent
        anchors.margins: window.compactHeight ? 12 : 24
        spacing: window.compactHeight ? 10 : 18
        visible: Researches.count > 0
        selected: window.selected
        sessionCount: Researches.count
        windowWidth: window.width
        onSelectRequested: index => window.selected = index
        onRecordingRequested: file => window.showRecording(file)
    }

    WelcomeCard {
        visible: Researches.count === 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 100, 920)
        onResearchRequested: mode => window.createResearch(mode)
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
        onRejected: closeFlow.abandonSaving()
        // A close waiting for this save goes on once the dialog has gone, so that it can open
        // again for the next research.
        onClosed: {
            if (!closeFlow.waiting)
                return
            if (savedLast)
                closeFlow.continueSaving()
            else
                closeFlow.abandonSaving()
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

    CloseFlow {
        id: closeFlow
        currentSession: window.currentSession
        onSelectRequested: index => window.selected = index
        onSaveAsRequested: saveDialog.open()
        onCloseCurrentRequested: window.closeCurrent()
        onQuitRequested: window.close()
    }

    HelpDialog {
        id: helpDialog
        session: window.currentSession
        view: visible ? window.currentView() : null
        width: Math.min(760, window.width - 80)
    }

    ErrorDialog {
        id: errorDialog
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
        onActivated: window.newResearchMenu.open()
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

    onClosing: close => closeFlow.confirmClosing(close)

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

    ReplayPopup {
        id: replayPopup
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
