import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest

// The main window as an operator meets it with keyboard and mouse: unsaved changes and the
// close prompts, the title bar, the keyboard commands and help, the tabs and views of many
// researches, the automatic start of the device.
TestCase {
    id: testCase
    name: "Operator"
    when: windowShown

    property var window: null

    function makeWindow() {
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function init() {
        Settings.setValue("device_auto_start", false)
        makeWindow()
    }

    function cleanup() {
        window = null
        if (Measurement.deviceState !== 0)
            Measurement.disconnectDevice()
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
        Settings.setValue("device_auto_start", false)
        Settings.setValue("device_name", "")
    }

    function findText(item, text) {
        if (!item.visible)
            return null
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    function overlay() {
        return window.contentItem.T.Overlay.overlay
    }

    function click(text, where) {
        const item = findText(where || window.contentItem.Window.contentItem, text)
        verify(item, "nothing visible reads " + JSON.stringify(text))
        verify(item.enabled, JSON.stringify(text) + " is disabled")
        mouseClick(item)
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // Types into the visible numeric field of a key in the current research view.
    function enter(key, text) {
        const field = findChild(window.currentView(), key)
        verify(field, "no field for " + key)
        mouseClick(field)
        verify(field.activeFocus)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText(text)
        keyClick(Qt.Key_Tab)
    }

    function currentTab() {
        return findText(window.contentItem, window.currentSession.title)
    }

    function unsavedMark(tab) {
        return findChild(tab, "unsavedMark").visible
    }

    // Saves through the save dialog, under a typed name in the test's folder.
    function saveThroughDialog(name, done) {
        tryCompare(window.saveDialog, "opened", true)
        // A refused close of the window may have passed the keyboard to the test's own window.
        window.requestActivate()
        tryVerify(() => window.active)
        const field = window.saveDialog.fileNameField
        mouseClick(field)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText(name)
        keyClick(Qt.Key_Return)
        tryVerify(done || (() => !window.saveDialog.visible), 5000, name)
    }

    function create(mode) {
        click("+  Новое исследование")
        tryCompare(window.newResearchMenu, "opened", true)
        click(["Одна плоскость без фазы", "Одна плоскость с фазой", "Две плоскости с фазой"][mode])
        tryCompare(window.newResearchMenu, "visible", false)
    }

    // The values kept in a project file, read by opening it.
    function savedValues(name) {
        const index = Researches.indexOf(Researches.open("file://" + testSettingsPath + "/" + name))
        verify(index >= 0)
        return Researches.at(index).values
    }

    // "Закрыть" asks only while the research holds something a save has not kept: not for a
    // new one, not right after a save, but after any edit since.
    function test_closeAsksOnlyForUnsavedChanges() {
        window.saveDialog.currentFolder = "file://" + testSettingsPath
        click("1 плоскость\nс фазой")
        click("Закрыть")
        verify(!window.closeDialog.visible)
        compare(Researches.count, 0)

        click("1 плоскость\nс фазой")
        verify(!unsavedMark(currentTab()))
        enter("start_speed", "1500")
        verify(window.currentSession.modified)
        verify(unsavedMark(currentTab()))
        compare(window.title, "• " + window.currentSession.title + " — Velkor Balancer 0.1.0-build-3")
        keyClick(Qt.Key_S, Qt.ControlModifier)
        saveThroughDialog("op-close")
        verify(!window.currentSession.modified)
        verify(!unsavedMark(currentTab()))
        compare(window.title, "op-close.json — Velkor Balancer 0.1.0-build-3")

        // An edit after the save: asked, and "Сохранить" writes into the project's own file.
        enter("start_speed", "2950")
        verify(window.currentSession.modified)
        keyClick(Qt.Key_W, Qt.ControlModifier)
        tryCompare(window.closeDialog, "opened", true)
        click("Сохранить", window.closeDialog.footer)
        tryCompare(window.closeDialog, "visible", false)
        compare(Researches.count, 0)

        // Opened again it holds nothing unsaved, and opened once more it goes to the same tab.
        window.openProject("file://" + testSettingsPath + "/op-close.json")
        compare(Researches.count, 1)
        verify(!window.currentSession.modified)
        create(2)
        compare(window.selected, 1)
        window.openProject("file://" + testSettingsPath + "/op-close.json")
        compare(Researches.count, 2)
        compare(window.selected, 0)
        click("Закрыть")
        verify(!window.closeDialog.visible)
        compare(Researches.count, 1)
    }

    // A cancelled save dialog from the close prompt keeps the research open.
    function test_closeCancelledSaveKeepsResearch() {
        click("1 плоскость\nбез фазы")
        enter("start_rotor_mass", "12,5")
        compare(window.currentSession.values.start_rotor_mass, 12.5)
        click("Закрыть")
        tryCompare(window.closeDialog, "opened", true)
        click("Сохранить", window.closeDialog.footer)
        tryCompare(window.saveDialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(window.saveDialog, "visible", false)
        compare(Researches.count, 1)
        // Closing later does not save by itself.
        click("Закрыть")
        tryCompare(window.closeDialog, "opened", true)
        click("Отмена", window.closeDialog.footer)
        tryCompare(window.closeDialog, "visible", false)
        compare(Researches.count, 1)
    }

    // Ending the program lists the unsaved researches: cancel keeps the window, save saves
    // each and then ends, discard ends at once.
    function test_quitPrompt() {
        window.saveDialog.currentFolder = "file://" + testSettingsPath
        click("1 плоскость\nбез фазы")
        const clean = window.currentSession
        create(1)
        enter("step1_vibration_a0", "4,5")
        create(2)
        enter("step1_phase_a0", "-30")
        compare(window.currentSession.values.step1_phase_a0, 330)

        window.close()
        tryCompare(window.quitDialog, "opened", true)
        verify(window.visible)
        compare(window.quitDialog.names, [Researches.at(1).title, Researches.at(2).title])
        verify(findText(window.quitDialog.contentItem, "• " + Researches.at(2).title))
        verify(!findText(window.quitDialog.contentItem, "• " + clean.title))
        click("Отмена", window.quitDialog.footer)
        tryCompare(window.quitDialog, "visible", false)
        verify(window.visible)

        // Saving all: each research without a file asks for its name, its tab shown.
        window.close()
        tryCompare(window.quitDialog, "opened", true)
        click("Сохранить все", window.quitDialog.footer)
        compare(window.selected, 1)
        // The dialog comes again for the next one.
        saveThroughDialog("op-quit-1", () => window.selected === 2)
        saveThroughDialog("op-quit-2")
        tryCompare(window, "visible", false)
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
        compare(savedValues("op-quit-1.json").step1_vibration_a0, 4.5)
        compare(savedValues("op-quit-2.json").step1_phase_a0, 330)
    }

    function test_quitDiscarding() {
        click("1 плоскость\nс фазой")
        enter("start_speed", "1000")
        window.close()
        tryCompare(window.quitDialog, "opened", true)
        click("Не сохранять", window.quitDialog.footer)
        tryCompare(window, "visible", false)
    }

    function test_quitWithoutChangesAsksNothing() {
        click("1 плоскость\nс фазой")
        window.close()
        verify(!window.quitDialog.visible)
        tryCompare(window, "visible", false)
    }

    // The keyboard commands of the window.
    function test_shortcuts() {
        keyClick(Qt.Key_N, Qt.ControlModifier)
        tryCompare(window.newResearchMenu, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(window.newResearchMenu, "visible", false)
        compare(Researches.count, 1)
        compare(window.currentSession.mode, 1)

        keyClick(Qt.Key_O, Qt.ControlModifier)
        tryCompare(window.openDialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(window.openDialog, "visible", false)

        // F1 explains the step shown.
        keyClick(Qt.Key_F1)
        tryCompare(window.helpDialog, "opened", true)
        compare(window.helpDialog.title, "Справка: шаг 1 из 6")
        verify(findChild(window.helpDialog.contentItem, "helpText").text.indexOf("нулевой пуск") >= 0)
        keyClick(Qt.Key_Escape)
        tryCompare(window.helpDialog, "visible", false)
        window.currentView().go(4)
        keyClick(Qt.Key_F1)
        tryCompare(window.helpDialog, "opened", true)
        compare(window.helpDialog.title, "Справка: шаг 3 из 6")
        verify(findChild(window.helpDialog.contentItem, "helpText").text.indexOf("Установите пробный груз") >= 0)
        keyClick(Qt.Key_Escape)
        tryCompare(window.helpDialog, "visible", false)

        // Ctrl+P shows the report page.
        let reported = null
        window.reportRequested.connect(session => reported = session)
        keyClick(Qt.Key_P, Qt.ControlModifier)
        compare(window.currentView().pageIndex, 11)
        verify(window.currentView().page.report)
        compare(reported, window.currentSession)

        keyClick(Qt.Key_W, Qt.ControlModifier)
        compare(Researches.count, 0)
    }

    // Return presses the focused button; the focused tab shows its focus.
    function test_returnPressesFocusedButton() {
        click("1 плоскость\nс фазой")
        const research = window.currentSession
        verify(research.setValue("start_speed", 3000))
        verify(research.setValue("start_radius_weigth", 100))
        verify(research.setValue("start_rotor_mass", 50))
        verify(research.setValue("step1_vibration_a0", 2))
        verify(research.setValue("step1_phase_a0", 10))
        const view = window.currentView()
        view.calculateButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(view.pageIndex, 2)

        const tab = currentTab()
        tab.forceActiveFocus(Qt.TabFocusReason)
        verify(tab.visualFocus)
        compare(tab.background.border.width, 3)
    }

    // A focused field below the visible part of its column is scrolled into view.
    function test_focusedFieldScrollsIntoView() {
        window.width = 1150
        window.height = 720
        click("2 плоскости\nс фазой")
        verify(window.currentSession.setValue("flag_input_dci_values", true))
        waitForRendering(window.contentItem)
        const field = findChild(window.currentView(), "step6_dci_phase_b2")
        verify(field)
        let flick = field.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        verify(flick)
        flick.contentY = 0
        field.forceActiveFocus(Qt.TabFocusReason)
        const top = field.mapToItem(flick.contentItem, 0, 0).y
        verify(top >= flick.contentY && top + field.height <= flick.contentY + flick.height,
               top + " not within " + flick.contentY + "+" + flick.height)
    }

    // Each research keeps its view, and with it its page, through creates, opens, closes and
    // tab changes; with many researches one more adds one view and rebuilds none.
    function test_viewsKeptAcrossListChanges() {
        click("1 плоскость\nс фазой")
        create(0)
        window.selected = 0
        window.currentView().go(4)
        const first = window.currentView()
        window.selected = 1
        window.currentView().go(3)
        compare(first.pageIndex, 4)
        for (let i = 0; i < 40; ++i)
            window.createResearch(i % 3)
        compare(window.researchViews.children.length - 1, 42)
        verify(window.researchView(0) === first)
        compare(first.pageIndex, 4)
        window.selected = 1
        verify(Researches.close(Researches.at(1)))
        verify(window.researchView(0) === first)
        compare(first.pageIndex, 4)
        // Switching tabs by a click keeps the page.
        window.selected = 0
        waitForRendering(window.contentItem) // the tab bar lays its tabs out anew
        mouseClick(findText(window.contentItem, Researches.at(1).title))
        compare(window.selected, 1)
        mouseClick(findText(window.contentItem, Researches.at(0).title))
        compare(window.selected, 0)
        verify(window.currentView() === first)
        compare(first.pageIndex, 4)
    }

    // A research's page is built when its tab is first shown, not when the research opens, and
    // is kept while it is one of the last two shown; the other tabs' pages are not built by
    // showing one.
    function test_pagesBuiltWhenFirstShown() {
        window.createResearch(0)
        const shown = window.currentView()
        verify(shown)
        compare(shown.session, Researches.at(0))
        for (let i = 0; i < 5; ++i)
            Researches.indexOf(Researches.create(2))
        compare(Researches.count, 6)
        compare(window.selected, 0)
        for (let i = 1; i < 6; ++i)
            compare(window.researchView(i), null, "page " + i + " built unseen")
        window.selected = 3
        const third = window.currentView()
        verify(third)
        compare(third.session, Researches.at(3))
        third.go(2)
        for (const i of [1, 2, 4, 5])
            compare(window.researchView(i), null, "page " + i + " built unseen")
        window.selected = 0
        verify(window.researchView(0) === shown)
        verify(window.researchView(3) === third)
        compare(third.pageIndex, 2)
        // Closing a research before it was ever shown leaves the built pages as they were.
        verify(Researches.close(Researches.at(1)))
        verify(window.researchView(0) === shown)
        verify(window.researchView(2) === third)
        compare(window.researchView(1), null)
    }

    // An older page is let go and built again where it was left (its step, scroll, folded
    // parameters, the spectrum's range); one holding a text the research has not taken stays.
    function test_olderPagesReleased() {
        window.width = 1024
        window.height = 700
        window.createResearch(2)
        for (let i = 0; i < 3; ++i)
            balancer.createSession(2)
        const first = window.currentView()
        // A page with its polar plot, taller than the window.
        const plotted = first.pages.findIndex(p => !!p.graph)
        verify(plotted > 0)
        first.go(plotted)
        first.sideCollapsed = true
        first.spectrumPlot.wholeRange = true
        waitForRendering(window.contentItem)
        const scrolled = Math.floor((first.contentFlick.contentHeight - first.contentFlick.height) / 2)
        verify(scrolled >= 20, "the page does not scroll")
        first.contentFlick.contentY = scrolled
        window.selected = 1
        window.selected = 2
        tryVerify(() => window.researchView(0) === null)
        verify(window.researchView(1))
        verify(window.researchView(2))
        window.selected = 0
        const again = window.currentView()
        verify(again)
        compare(again.session, balancer.sessions[0])
        compare(again.pageIndex, plotted)
        verify(again.sideCollapsed)
        verify(again.spectrumPlot.wholeRange)
        tryCompare(again.contentFlick, "contentY", scrolled)

        // A faulty text typed in the first page keeps it built past the others.
        again.go(0)
        again.sideCollapsed = false
        waitForRendering(window.contentItem)
        enter("start_rotor_mass", "12x")
        const field = findChild(again, "start_rotor_mass")
        compare(field.text, "12x")
        for (const tab of [1, 2, 3])
            window.selected = tab
        wait(0)
        verify(window.researchView(0) === again)
        compare(window.researchView(1), null)
        window.selected = 0
        compare(findChild(window.currentView(), "start_rotor_mass").text, "12x")
    }

    // With the automatic start ticked the chosen device connects when the window opens; when
    // that fails, the header's status line says so (no dialog over the starting window).
    function test_autoStart() {
        window = null
        Settings.setValue("device_auto_start", true)
        Settings.setValue("device_name", "no-such-driver")
        makeWindow()
        const status = findChild(window.header, "deviceStateText")
        tryVerify(() => status.text.indexOf("автозапуск не удался") >= 0, 12000, status.text)
        verify(!window.errorDialog.visible)
        compare(Measurement.deviceState, 0)

        if (Measurement.drivers.indexOf("virtual-rotor") < 0)
            skip("the virtual-rotor driver description is not installed beside the tests")
        window = null
        Settings.setValue("device_name", "virtual-rotor")
        makeWindow()
        tryCompare(Measurement, "deviceState", 1, 10000)
        compare(findChild(window.header, "deviceStateText").text, "Прибор готов")
    }
}
