import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest

TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    property var window: null

    function init() {
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        // The size the window takes on a large screen (the offscreen one is small).
        window = createTemporaryObject(component, testCase, { width: 1440, height: 960 })
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window = null
        if (Measurement.deviceState !== 0)
            Measurement.disconnectDevice()
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
    }

    function root() {
        return window.contentItem.Window.contentItem
    }

    // The first visible item showing the text, searched through the window and its pop-ups.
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

    function findName(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function click(text) {
        const item = findText(root(), text)
        verify(item, "nothing visible reads " + JSON.stringify(text))
        verify(item.enabled, JSON.stringify(text) + " is disabled")
        mouseClick(item)
        return item
    }

    // Clicks a button of whatever pop-up is open, such as the file dialogs.
    function clickInPopup(text) {
        const item = findText(window.contentItem.T.Overlay.overlay, text)
        verify(item, "no pop-up button reads " + JSON.stringify(text))
        verify(item.enabled, JSON.stringify(text) + " is disabled")
        mouseClick(item)
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function headerButton(text) {
        return findText(window.header, text)
    }

    function tabTexts() {
        const texts = []
        for (let i = 0; i < Researches.count; ++i)
            texts.push(Researches.at(i).title)
        return texts
    }

    function currentTab() {
        const tab = findText(window.contentItem, Researches.at(window.selected).title)
        verify(tab)
        return tab
    }

    function createFromMenu(mode) {
        click("+  Новое исследование")
        tryCompare(window.newResearchMenu, "opened", true)
        click(["Одна плоскость без фазы", "Одна плоскость с фазой", "Две плоскости с фазой"][mode])
        tryCompare(window.newResearchMenu, "visible", false)
    }

    // Three researches titled A, B and C; the tabs show the titles.
    function makeThree() {
        for (let i = 0; i < 3; ++i) {
            createFromMenu(1)
            Researches.at(i).title = "ABC"[i]
        }
        compare(window.selected, 2)
    }

    // Closes the current research, dropping its unsaved changes when it is asked for.
    function confirmClose() {
        const changed = window.currentSession.modified
        click("Закрыть")
        compare(window.closeDialog.visible, changed)
        if (!changed)
            return
        tryCompare(window.closeDialog, "opened", true)
        mouseClick(findText(window.closeDialog.footer, "Не сохранять"))
        tryCompare(window.closeDialog, "visible", false)
    }

    // Saves through the file dialog: into the test's folder, under a typed file name.
    function saveAs(name) {
        window.saveDialog.currentFolder = "file://" + testSettingsPath
        click("Сохранить")
        tryCompare(window.saveDialog, "opened", true)
        const field = window.saveDialog.fileNameField
        mouseClick(field)
        verify(field.activeFocus)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText(name)
        clickInPopup("Сохранить")
        tryCompare(window.saveDialog, "visible", false)
    }

    // Opens through the file dialog: picks the listed file in the test's folder and opens it.
    function openFile(name) {
        window.openDialog.currentFolder = "file://" + testSettingsPath
        click("Открыть")
        tryCompare(window.openDialog, "opened", true)
        let entry = null
        tryVerify(() => (entry = findName(window.openDialog.contentItem, "fileEntry_" + name)) !== null,
                  3000, "file " + name + " listed")
        // A folder of many files lists it below the visible part of the list.
        entry.ListView.view.positionViewAtIndex(entry.index, ListView.Contain)
        waitForRendering(window.contentItem)
        mouseClick(entry)
        clickInPopup("Открыть")
        tryCompare(window.openDialog, "visible", false)
    }

    function test_windowAndWelcomeCard() {
        compare(window.title, "Velkor Balancer 0.1.0-build-3")
        compare([window.width, window.height], [1440, 960])
        compare([window.minimumWidth, window.minimumHeight], [1024, 700])
        compare(window.selected, -1)
        compare(window.header.height, 146)
        const card = findName(window.contentItem, "welcomeCard")
        verify(card.visible)
        compare([card.width, card.height], [920, 360])
        compare(card.x, (window.contentItem.width - 920) / 2)
        verify(findText(card, "Точная балансировка. Понятный процесс."))
        verify(findText(card, "Выберите метод и начните новое исследование. Все измерения и результаты будут сохранены в одном проекте."))
        compare(findName(window.header, "researchCounter").text, "ИССЛЕДОВАНИЯ  /  0")
        verify(!headerButton("Сохранить").enabled)
        verify(!headerButton("Закрыть").enabled)
        verify(headerButton("Открыть").enabled)
    }

    function test_deviceHeader() {
        // No device is connected in the tests: state 0.
        compare(Measurement.deviceState, 0)
        compare(findName(window.header, "deviceStateText").text, "Прибор отключён")
        compare(String(findName(window.header, "deviceDot").color), String(Theme.deviceOff))
        const connect = findName(window.header, "connectButton")
        compare(connect.text, "Подключить")
        verify(connect.enabled) // without a device chosen it says so when clicked
        verify(connect.darkSurface)
        verify(!window.busyPopup.visible)
    }

    function test_deviceStateTable_data() {
        return [
            { tag: "disconnected", state: 0, dot: Theme.deviceOff, text: "Прибор отключён", command: "Подключить" },
            { tag: "ready", state: 1, dot: Theme.deviceReady, text: "Прибор готов", command: "Отключить" },
            { tag: "measuring", state: 2, dot: Theme.deviceMeasuring, text: "Измерение", command: "Отключить" }
        ]
    }

    function test_deviceStateTable(data) {
        const info = window.deviceStateInfo(data.state)
        compare([String(info.dot), info.text, info.command], [String(data.dot), data.text, data.command])
    }

    function test_createFromWelcomeCard_data() {
        return [
            { tag: "one plane without phase", text: "1 плоскость\nбез фазы", mode: 0 },
            { tag: "one plane with phase", text: "1 плоскость\nс фазой", mode: 1 },
            { tag: "two planes with phase", text: "2 плоскости\nс фазой", mode: 2 }
        ]
    }

    function test_createFromWelcomeCard(data) {
        const button = click(data.text)
        compare(button.height, 82)
        compare(Researches.count, 1)
        compare(window.selected, 0)
        compare(window.currentSession.mode, data.mode)
        verify(!findName(window.contentItem, "welcomeCard").visible)
        verify(findText(window.contentItem, window.currentSession.title))
        compare(findName(window.header, "researchCounter").text, "ИССЛЕДОВАНИЯ  /  1")
        verify(headerButton("Сохранить").enabled)
        verify(headerButton("Закрыть").enabled)
    }

    function test_createFromMenu_data() {
        return [{ tag: "mode 0", mode: 0 }, { tag: "mode 1", mode: 1 }, { tag: "mode 2", mode: 2 }]
    }

    function test_createFromMenu(data) {
        click("1 плоскость\nс фазой")
        click("+  Новое исследование")
        const menu = window.newResearchMenu
        tryCompare(menu, "opened", true)
        compare(menu.width, 420)
        const button = headerButton("+  Новое исследование")
        compare(menu.y, button.height + 8)
        click(["Одна плоскость без фазы", "Одна плоскость с фазой", "Две плоскости с фазой"][data.mode])
        tryCompare(menu, "visible", false)
        compare(Researches.count, 2)
        compare(window.selected, 1)
        compare(window.currentSession.mode, data.mode)
    }

    function test_tabs() {
        makeThree()
        compare(tabTexts(), ["A", "B", "C"])
        const tab = findText(window.contentItem, "A")
        compare(tab.height, 48)
        compare(tab.font.pixelSize, 18)
        mouseClick(tab)
        compare(window.selected, 0)
        compare(String(tab.background.color), String(Theme.surface))
        compare(String(tab.background.border.color), String(Theme.accent))
        const other = findText(window.contentItem, "B")
        compare(String(other.background.color), String(Theme.tabIdle))
        compare(other.background.border.width, 0)
        compare(other.x - (tab.x + tab.width), 8)
        mouseClick(other)
        compare(window.selected, 1)
        compare(findName(window.header, "researchCounter").text, "ИССЛЕДОВАНИЯ  /  3")
    }

    function test_closeSelection_data() {
        return [
            { tag: "first", tab: "A", selected: 0, remaining: ["B", "C"], current: "B" },
            { tag: "middle", tab: "B", selected: 1, remaining: ["A", "C"], current: "C" },
            { tag: "last", tab: "C", selected: 1, remaining: ["A", "B"], current: "B" }
        ]
    }

    function test_closeSelection(data) {
        makeThree()
        mouseClick(findText(window.contentItem, data.tab))
        confirmClose()
        compare(tabTexts(), data.remaining)
        compare(window.selected, data.selected)
        compare(window.currentSession.title, data.current)
        compare(String(currentTab().background.color), String(Theme.surface))
    }

    function test_closeOnlyResearch() {
        click("2 плоскости\nс фазой")
        confirmClose()
        compare(Researches.count, 0)
        compare(window.selected, -1)
        verify(findName(window.contentItem, "welcomeCard").visible)
        verify(!headerButton("Сохранить").enabled)
        verify(!headerButton("Закрыть").enabled)
    }

    function test_closeConfirmation() {
        makeThree()
        click("Закрыть")
        const dialog = window.closeDialog
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Закрыть исследование?")
        compare(dialog.width, 560)
        verify(dialog.modal)
        verify(findText(dialog.contentItem, "В исследовании «C» есть несохранённые изменения. Сохранить их перед закрытием?"))
        const saveButton = findText(dialog.footer, "Сохранить")
        const discardButton = findText(dialog.footer, "Не сохранять")
        compare(dialog.footer.width - saveButton.x - saveButton.width, 28)
        verify(findText(dialog.footer, "Отмена").x < discardButton.x)
        verify(discardButton.x < saveButton.x)
        // Cancelling, by button or by Escape, changes nothing.
        mouseClick(findText(dialog.footer, "Отмена"))
        tryCompare(dialog, "visible", false)
        click("Закрыть")
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(tabTexts(), ["A", "B", "C"])
        compare(window.selected, 2)
    }

    function test_saveCloseOpen() {
        click("1 плоскость\nс фазой")
        const research = window.currentSession
        research.title = "Насос 3"
        verify(research.setValue("start_speed", 1500))
        verify(research.setValue("step1_vibration_a0", 4.25))
        const values = research.values
        saveAs("pump")
        confirmClose()
        compare(Researches.count, 0)

        click("1 плоскость\nбез фазы")
        openFile("pump.json") // the default suffix was added
        compare(Researches.count, 2)
        compare(window.selected, 1)
        const opened = window.currentSession
        compare(opened.title, "Насос 3")
        compare(opened.mode, 1)
        compare(opened.values, values)
        verify(findText(window.contentItem, "Насос 3"))
    }

    // The research view of the current tab (its page, built when the tab is shown).
    function currentView() {
        return window.researchView(window.selected)
    }

    // Types a reading into the visible field of a value key, as a person would.
    function enter(key, text) {
        const field = findVisibleName(currentView(), key)
        verify(field, "no field for " + key)
        mouseClick(field)
        verify(field.activeFocus, key + " takes no focus")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText(text)
        keyClick(Qt.Key_Tab)
    }

    function findVisibleName(item, name) {
        if (!item.visible)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findVisibleName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function showSubPage(text, expectedPage) {
        const buttons = currentView().subPageButtons
        let button = null
        for (let i = 0; i < buttons.count; ++i) {
            if (buttons.itemAt(i).text === text)
                button = buttons.itemAt(i)
        }
        verify(button, "no sub-page button " + text)
        mouseClick(button)
        compare(currentView().pageIndex, expectedPage)
        waitForRendering(window.contentItem)
    }

    function calculateAndGoOn(expectedPage) {
        click("Рассчитать и далее  →")
        compare(currentView().pageIndex, expectedPage)
        waitForRendering(window.contentItem) // the new page's fields are laid out
    }

    function test_walkOnePlaneWithPhase() {
        click("1 плоскость\nс фазой")
        const research = window.currentSession
        enter("start_speed", "1500")
        enter("start_radius_weigth", "100")
        enter("start_rotor_mass", "50")
        compare(currentView().stageText.text, "ЭТАП 1 / 6")

        enter("step1_vibration_a0", "10")
        enter("step1_phase_a0", "0")
        // The plot of the step and back to its data.
        showSubPage("График", 1)
        showSubPage("Данные", 0)
        calculateAndGoOn(2)
        enter("step2_input_mass", "10")
        enter("step2_input_angel", "0")
        calculateAndGoOn(4)
        enter("step3_vibration_a1", "20")
        enter("step3_phase_a1", "90")
        calculateAndGoOn(6)
        // V0 = 10 at 0°, trial 10 g at 0°, V1 = 20 at 90°: K = -1 + 2i, W = 2 + 4i.
        compare(research.values.step4_blnc_mass.toFixed(6), Math.sqrt(20).toFixed(6))
        compare(research.values.step4_blnc_phase.toFixed(4), (Math.atan2(4, 2) * 180 / Math.PI).toFixed(4))
        enter("step4_input_mass", "4.5")
        enter("step4_input_phase", "63")
        calculateAndGoOn(9)
        enter("step5_vibration_result", "0.5")
        enter("step5_phase_result", "30")
        calculateAndGoOn(11)
        verify(research.values.flag_completed_research)
        verify(research.values.step5_disblnc_residual > 0)
        compare(currentView().stageText.text, "ЭТАП 6 / 6")
        // The report's summary: √20 g at atan(2), to 0.01 g and 0.1°.
        // (Its ± figures, from the typed readings' uncertainty, have their own tests.)
        compare(findName(currentView(), "report_step4_blnc_mass").text.replace(/ ± [\d,]+/g, ""), "4,47 г, угол 63,4°")
        showSubPage("График вибрации", 12)
        verify(currentView().polarPlot.visible)
        showSubPage("График масс", 13)
        verify(currentView().polarPlot.visible)
        showSubPage("Данные", 11)

        // Saved, closed and opened again: the same research.
        const values = research.values
        saveAs("walk")
        confirmClose()
        openFile("walk.json")
        compare(window.selected, 0)
        compare(window.currentSession.values, values)
        compare(findVisibleName(currentView(), "start_speed").text, "1500")
    }

    // Chooses the virtual rotor in the settings and connects it, as the operator does.
    function connectVirtualRotor() {
        click("Настройки")
        const settings = window.settingsDialog
        tryCompare(settings, "opened", true)
        const driverBox = findName(settings.contentItem, "device_name")
        mouseClick(driverBox)
        tryCompare(driverBox.popup, "opened", true)
        mouseClick(findText(driverBox.popup.contentItem, "virtual-rotor"))
        tryCompare(driverBox.popup, "visible", false)
        mouseClick(findText(settings.footer, "Закрыть"))
        tryCompare(settings, "visible", false)

        click("Подключить")
        tryCompare(Measurement, "deviceState", 1, 10000)
        compare(findName(window.header, "deviceStateText").text, "Прибор готов")
        compare(String(findName(window.header, "deviceDot").color), String(Theme.deviceReady))
        compare(findName(window.header, "connectButton").text, "Отключить")
    }

    function test_busyPopupDuringMeasurement() {
        if (Measurement.drivers.indexOf("virtual-rotor") < 0)
            skip("the virtual-rotor driver description is not installed beside the tests")
        connectVirtualRotor()
        click("1 плоскость\nс фазой")
        const research = window.currentSession
        enter("start_speed", "3000")
        click("Провести измерение")
        tryCompare(window.busyPopup, "opened", true)
        compare(Measurement.deviceState, 2)
        verify(research.busy)
        compare(findName(window.header, "deviceStateText").text, "Измерение")
        compare(String(findName(window.header, "deviceDot").color), String(Theme.deviceMeasuring))
        verify(findText(window.busyPopup.contentItem, "Считывание данных с датчиков…"))
        // Neither Escape nor a click beside it dismisses the pop-up.
        keyClick(Qt.Key_Escape)
        mouseClick(window.contentItem, 10, 10)
        verify(window.busyPopup.visible)
        compare(Measurement.deviceState, 2)
        mouseClick(findText(window.busyPopup.contentItem, "Отменить"))
        tryCompare(window.busyPopup, "visible", false)
        compare(Measurement.deviceState, 1)
        verify(!research.busy)
        compare(research.values.step1_vibration_a0, undefined)
        verify(!window.errorDialog.visible) // cancelling is not a failure

        click("Отключить")
        tryCompare(Measurement, "deviceState", 0, 5000)
        compare(findName(window.header, "connectButton").text, "Подключить")
    }

    function test_measurementFillsTheReadings() {
        if (Measurement.drivers.indexOf("virtual-rotor") < 0)
            skip("the virtual-rotor driver description is not installed beside the tests")
        connectVirtualRotor()
        click("1 плоскость\nс фазой")
        const research = window.currentSession
        enter("start_speed", "3000")
        enter("start_radius_weigth", "100")
        enter("start_rotor_mass", "50")
        click("Провести измерение")
        tryCompare(window.busyPopup, "opened", true)
        // The pop-up goes by itself when the readings have arrived.
        tryCompare(window.busyPopup, "visible", false, 20000)
        compare(Measurement.deviceState, 1)
        verify(!window.errorDialog.visible, window.errorDialog.message)
        verify(research.values.step1_vibration_a0 > 0)
        // Shown rounded (3 significant digits, 0.1°), stored at full precision.
        compare(Number(findVisibleName(currentView(), "step1_vibration_a0").text.replace(",", ".")),
                Number(research.values.step1_vibration_a0.toPrecision(3)))
        compare(Number(findVisibleName(currentView(), "step1_phase_a0").text.replace(",", ".")),
                Number((Math.round(research.values.step1_phase_a0 * 10) % 3600 / 10).toFixed(1)))
        verify(research.values.step1_vibration_a0 !== Number(research.values.step1_vibration_a0.toPrecision(3)))
        // The measured readings take the operator on like typed ones.
        calculateAndGoOn(2)
    }

    function test_failedOpenKeepsSelection() {
        makeThree()
        mouseClick(findText(window.contentItem, "B"))
        // The settings file beside the tests is no project: chosen as a person would.
        window.openDialog.currentFolder = "file://" + testSettingsPath
        click("Открыть")
        const chooser = window.openDialog
        tryCompare(chooser, "opened", true)
        let folder = null
        tryVerify(() => (folder = findName(chooser.contentItem, "fileEntry_Velkor")) !== null, 3000)
        mouseDoubleClickSequence(folder)
        tryCompare(chooser, "currentPath", testSettingsPath + "/Velkor")
        const filter = chooser.filterBox
        mouseClick(filter)
        tryCompare(filter.popup, "opened", true)
        mouseClick(findText(filter.popup.contentItem, "Все файлы (*)"))
        tryCompare(filter.popup, "visible", false)
        let settingsFile = null
        tryVerify(() => (settingsFile = findName(chooser.contentItem, "fileEntry_velkord_balancer.conf")) !== null, 3000)
        mouseClick(settingsFile)
        clickInPopup("Открыть")
        tryCompare(chooser, "visible", false)
        compare(window.selected, 1)
        compare(Researches.count, 3)
        const dialog = window.errorDialog
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Ошибка")
        compare(dialog.width, 560)
        verify(findText(dialog.contentItem, "Неверный формат проекта."))
        // A second message while the dialog is open replaces the first.
        window.openProject("file://" + testSettingsPath + "/missing.json")
        verify(findText(dialog.contentItem, "Не удалось открыть проект."))
        verify(!findText(dialog.contentItem, "Неверный формат проекта."))
        mouseClick(findText(dialog.footer, "Понятно"))
        tryCompare(dialog, "visible", false)
        compare(window.selected, 1)
    }

    function test_errorsOfResearchesReachTheDialog() {
        click("1 плоскость\nс фазой")
        // A value the research refuses fails with the research's own message.
        verify(!window.currentSession.setValue("start_speed", -1))
        tryCompare(window.errorDialog, "opened", true)
        verify(window.errorDialog.message.length > 0)
    }

    function test_cancelledFileDialogsChangeNothing() {
        makeThree()
        click("Открыть")
        tryCompare(window.openDialog, "opened", true)
        clickInPopup("Отмена")
        tryCompare(window.openDialog, "visible", false)
        // A typed name is not saved when the dialog is cancelled, by button or by Escape.
        for (const how of ["button", "escape"]) {
            window.saveDialog.currentFolder = "file://" + testSettingsPath
            click("Сохранить")
            tryCompare(window.saveDialog, "opened", true)
            window.saveDialog.fileNameField.forceActiveFocus()
            typeText("cancelled")
            if (how === "button")
                clickInPopup("Отмена")
            else
                keyClick(Qt.Key_Escape)
            tryCompare(window.saveDialog, "visible", false)
        }
        compare(window.saveDialog.folderModel.indexOf("file://" + testSettingsPath + "/cancelled.json"), -1)
        compare(tabTexts(), ["A", "B", "C"])
        compare(window.selected, 2)
        verify(!window.errorDialog.visible)
    }

    function test_fileDialogs() {
        compare(window.openDialog.title, "Открыть проект")
        compare(window.openDialog.nameFilters, ["Проекты (*.json)", "Все файлы (*)"])
        verify(!window.openDialog.saveMode)
        compare(window.saveDialog.title, "Сохранить проект")
        compare(window.saveDialog.nameFilters, ["Проекты (*.json)"])
        verify(window.saveDialog.saveMode)
        compare(window.saveDialog.defaultSuffix, "json")
        compare([window.openDialog.acceptLabel, window.saveDialog.acceptLabel], ["Открыть", "Сохранить"])
        compare(window.fileUrl("/tmp/a b#1.json"), "file:///tmp/a%20b%231.json")
        compare(window.fileUrl("file:///tmp/a.json"), "file:///tmp/a.json")
    }

    // A project opened or saved in one folder makes both dialogs start there next time.
    function test_dialogsStartInTheLastFolder() {
        click("1 плоскость\nс фазой")
        window.openDialog.currentFolder = "file:///"
        saveAs("last-folder")
        const folder = "file://" + testSettingsPath
        compare(String(window.openDialog.currentFolder), folder)
        compare(String(window.saveDialog.currentFolder), folder)
    }

    function test_settingsDialog() {
        click("Настройки")
        const dialog = window.settingsDialog
        tryCompare(dialog, "opened", true)
        compare(dialog.x, (window.width - dialog.width) / 2)
        mouseClick(findText(dialog.footer, "Закрыть"))
        tryCompare(dialog, "visible", false)
    }
}
