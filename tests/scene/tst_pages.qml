import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest

// What the pages say after a language switch and on the report page: the drop-downs show what
// the research holds, the language list names each language in its own words, and the four-run
// report page agrees with its verdict line.
TestCase {
    id: testCase
    name: "Pages"
    when: windowShown

    property var window: null

    function init() {
        Settings.setValue("device_auto_start", false)
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window = null
        Settings.setValue("language", "ru")
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
    }

    // The side panel's choices follow the research through a change of language, both ways.
    function test_dropDownsAfterLanguageSwitch() {
        window.createResearch(1)
        const session = window.currentSession
        verify(session.setValue("start_vibr_sign", 0)) // displacement
        verify(session.setValue("start_machine_group", 2))
        verify(session.setValue("start_foundation", 1))
        const view = window.currentView()
        const group = view.machineClass.groupBox
        const foundation = view.machineClass.foundationBox
        compare(view.sourceBox.currentIndex, 1)
        compare(group.currentIndex, 1)
        compare(foundation.currentIndex, 1)
        for (const language of ["en", "ru", "en"]) {
            Settings.setValue("language", language)
            compare(Settings.language, language)
            waitForRendering(window.contentItem)
            compare(view.sourceBox.currentIndex, 1, language)
            compare(view.sourceBox.displayText, language === "en" ? "Vibration velocity" : "Виброскорость")
            compare(group.currentIndex, 1, language)
            compare(foundation.currentIndex, 1, language)
        }
        compare(session.values.start_vibr_sign, 0)
        compare(session.values.start_machine_group, 2)
    }

    // The language list: each language in its own name; the box shows the one in use.
    function test_languageList() {
        window.settingsDialog.open()
        tryCompare(window.settingsDialog, "opened", true)
        const box = findChild(window.settingsDialog.contentItem, "language")
        verify(box)
        compare(box.model, ["Русский", "English"])
        compare(box.displayText, "Русский")
        Settings.setValue("language", "en")
        waitForRendering(window.contentItem)
        compare(box.displayText, "English")
        compare(box.model, ["Русский", "English"])
        window.settingsDialog.close()
    }

    // The four-run report page: the residual unbalance of the verdict line, never "not
    // determined" beside it. The trial weight's effect per gram from the construction and the
    // control vibration give the residual mass; by the verdict line's rule
    // (Tools.verdict) it is judged against the permissible one.
    function test_fourRunReportAgreesWithVerdict() {
        window.createResearch(0)
        const session = window.currentSession
        for (const [key, value] of [["start_speed", 1500], ["start_radius_weigth", 100], ["start_rotor_mass", 50],
                                    ["step1_vibration_a0", 4], ["step2_input_mass", 5],
                                    ["step3_vibration_a1", 3], ["step4_vibration_a2", 5],
                                    ["step5_vibration_a3", 6], ["step7_vibration_result", 0.2]])
            verify(session.setValue(key, value), key)
        verify(session.calculate(7))
        const view = window.currentView()
        view.go(view.pages.findIndex(p => !!p.report && !p.graph))
        waitForRendering(window.contentItem)
        verify(view.verdict.visible, "the verdict line is shown")
        const judged = Tools.verdict(session.values, 0)
        verify(judged.available)
        const summary = view.reportSummary
        compare(summary.verdict.state, judged.withinTolerance ? "pass" : "fail")
        // The control run's residual unbalance is the verdict tools' (to 0.1 g·mm).
        const control = summary.sections[summary.sections.length - 1]
        const residual = control.rows.find(r => r.caption === "Остаточный дисбаланс")
        verify(residual, JSON.stringify(control))
        compare(residual.text, judged.residual[0].toFixed(1).replace(".", ",") + " г·мм")
    }

    // A result page reads as an engineer reads it: readings, coefficients, correction,
    // unbalance, each group under its caption, with full captions and no internal
    // abbreviations. Two planes, the worked values of the report's tests.
    function test_resultPagesGrouped() {
        window.createResearch(2)
        const session = window.currentSession
        for (const [key, value] of [["start_speed", 3000], ["start_radius_weigth", 100], ["start_rotor_mass", 100],
                                    ["step1_vibration_a0", 4], ["step1_phase_a0", 0], ["step1_vibration_b0", 3], ["step1_phase_b0", 90],
                                    ["step2_input_mass", 10], ["step2_input_angel", 0],
                                    ["step3_vibration_a1", 6], ["step3_phase_a1", 40], ["step3_vibration_b1", 4], ["step3_phase_b1", 100],
                                    ["step4_input_mass", 10], ["step4_input_phase", 0],
                                    ["step5_vibration_a2", 5], ["step5_phase_a2", 20], ["step5_vibration_b2", 6], ["step5_phase_b2", 130]])
            verify(session.setValue(key, value), key)
        verify(session.calculate(6))
        const view = window.currentView()
        let checked = 0
        for (let i = 0; i < view.pages.length; ++i) {
            view.go(i)
            const lines = view.resultLines
            if (lines.length < 2)
                continue
            ++checked
            for (let j = 0; j < lines.length; ++j) {
                verify(lines[j].text.indexOf("ДКВ") < 0, lines[j].text)
                verify(!/(^|\s)[ab]\d(\s|,|:|$)/.test(lines[j].text), "a key's letters in " + lines[j].text)
                if (j > 0)
                    verify(lines[j].group >= lines[j - 1].group, "out of order: " + lines[j].text)
                const first = j === 0 || lines[j - 1].group !== lines[j].group
                compare(lines[j].heading.length > 0, first && new Set(lines.map(l => l.group)).size > 1, lines[j].text)
            }
        }
        verify(checked > 0, "no result page with lines")
    }

    // An opened project goes on at the page it was saved at; a file of an earlier version,
    // which does not say, at the last stage its calculation reached.
    function test_openedProjectGoesOnWhereLeft() {
        window.createResearch(1)
        const session = window.currentSession
        for (const [key, value] of [["start_speed", 1500], ["start_radius_weigth", 100], ["start_rotor_mass", 50],
                                    ["step1_vibration_a0", 4], ["step1_phase_a0", 0],
                                    ["step2_input_mass", 10], ["step2_input_angel", 0],
                                    ["step3_vibration_a1", 6.403124237], ["step3_phase_a1", 51.340191746]])
            verify(session.setValue(key, value), key)
        verify(session.calculate(4))
        let view = window.currentView()
        const correction = view.pages.findIndex(p => (p.keys || []).indexOf("step4_blnc_mass") >= 0)
        verify(correction > 0)
        view.go(correction + 1)
        const url = "file://" + testSettingsPath + "/pages-left.json"
        verify(window.saveProject(url))
        verify(Researches.close(Researches.at(window.selected)))
        window.openProject(url)
        view = window.currentView()
        compare(view.pageIndex, correction + 1)

        // The same research written without the page: at the first page of step 4.
        const values = JSON.parse(JSON.stringify(window.currentSession.values))
        verify(Researches.close(Researches.at(window.selected)))
        window.createResearch(1)
        const old = window.currentSession
        for (const key of Object.keys(values)) {
            if (typeof values[key] === "number" || typeof values[key] === "boolean")
                old.setValue(key, values[key])
        }
        old.page = -1
        compare(old.page, -1)
        const oldUrl = "file://" + testSettingsPath + "/pages-old.json"
        verify(window.saveProject(oldUrl))
        verify(Researches.close(Researches.at(window.selected)))
        window.openProject(oldUrl)
        compare(window.currentView().pageIndex, correction)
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

    // With more researches than the tab bar shows, its list reaches every one of them.
    function test_tabListReachesEveryResearch() {
        window.width = 1024
        window.height = 700
        for (let i = 0; i < 8; ++i)
            window.createResearch(i % 3)
        waitForRendering(window.contentItem)
        const button = findChild(window.contentItem, "tabListButton")
        verify(button)
        tryVerify(() => button.visible, 2000, "the tab bar overflows with no list")
        compare(window.selected, 7)
        mouseClick(button)
        const menu = window.tabListMenu
        tryCompare(menu, "opened", true)
        compare(menu.count, 8)
        const first = menu.itemAt(0)
        compare(first.text, Researches.at(0).title)
        // From the keyboard: the first entry, then the fourth.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(menu, "visible", false)
        compare(window.selected, 0)
        mouseClick(button)
        tryCompare(menu, "opened", true)
        for (let i = 0; i < 4; ++i)
            keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(menu, "visible", false)
        compare(window.selected, 3)
        verify(window.currentView() !== null)
    }

    // The Open dialog takes a typed file name: Enter opens it; a name of no file says so.
    function test_openDialogTakesTypedName() {
        window.createResearch(1)
        const url = "file://" + testSettingsPath + "/pages-typed.json"
        verify(window.saveProject(url))
        verify(Researches.close(Researches.at(window.selected)))
        const dialog = window.openDialog
        dialog.currentFolder = "file://" + testSettingsPath
        dialog.open()
        tryCompare(dialog, "opened", true)
        const field = dialog.fileNameField
        verify(field.visible, "the Open dialog has no name field")
        compare(field.text, "")
        field.forceActiveFocus(Qt.TabFocusReason)
        for (const c of "no-such-file.json")
            keyClick(c)
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(dialog.contentItem, "fileNameMessage").text.indexOf("не найден") >= 0)
        compare(Researches.count, 0)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (const c of "pages-typed.json")
            keyClick(c)
        keyClick(Qt.Key_Return)
        tryVerify(() => Researches.count === 1, 3000, "the typed file was not opened")
        tryCompare(dialog, "visible", false)
    }

    // Every number on screen has the interface language's decimal separator: the typed start
    // data, the readings, the trial force (in newtons), the corrections and their ±, the
    // toolkit's and the report page's lines, in Russian a comma, in English a point.
    function shownTexts(item, out) {
        if (!item || !item.visible)
            return out
        if (typeof item.text === "string" && item.text.length > 0)
            out.push(item.text)
        if (typeof item.displayText === "string" && item.displayText.length > 0)
            out.push(item.displayText)
        for (let i = 0; i < item.children.length; ++i)
            shownTexts(item.children[i], out)
        return out
    }

    function test_oneDecimalSeparatorPerLanguage() {
        window.createResearch(1)
        const session = window.currentSession
        for (const [key, value] of [["start_balancing_accuracy", 6.3], ["start_speed", 1500], ["start_radius_weigth", 100.5],
                                    ["start_rotor_mass", 50.5], ["step1_vibration_a0", 6.5], ["step1_phase_a0", 30.25],
                                    ["step1_vibration_a0_u", 0.13], ["step2_input_mass", 8.04], ["step2_input_angel", 0],
                                    ["step3_vibration_a1", 9.5], ["step3_phase_a1", 75.5],
                                    ["step4_input_mass", 4.47], ["step4_input_phase", 63.4],
                                    ["step5_vibration_result", 0.55], ["step5_phase_result", 12.5]])
            verify(session.setValue(key, value), key)
        verify(session.calculate(5))
        const view = window.currentView()
        for (const language of ["ru", "en", "ru"]) {
            Settings.setValue("language", language)
            const wrong = language === "ru" ? /\d\.\d/ : /\d,\d/
            let numbers = 0
            for (let i = 0; i < view.pages.length; ++i) {
                view.go(i)
                waitForRendering(window.contentItem)
                // The program's version in the title bar is no decimal number.
                const texts = shownTexts(window.contentItem, []).filter(t => t.indexOf("build") < 0)
                for (const t of texts) {
                    verify(!wrong.test(t), language + ", page " + i + ": " + t)
                    if (/\d[.,]\d/.test(t))
                        ++numbers
                }
            }
            verify(numbers > 20, language + ": only " + numbers + " decimal numbers seen")
        }
    }

    // The names the program gives new jobs follow the language, back and forth; a name the
    // operator typed stays, and the switch leaves no unsaved change behind.
    function test_defaultNamesFollowTheLanguage() {
        window.createResearch(1)
        window.createResearch(1)
        window.createResearch(0)
        const sessions = [0, 1, 2].map(i => Researches.at(i))
        compare(sessions.map(s => s.title), ["Одна плоскость с фазой №1", "Одна плоскость с фазой №2", "Одна плоскость без фазы №1"])
        sessions[1].title = "Насос 7"
        verify(sessions[2].setValue("start_speed", 1200))
        const modified = sessions.map(s => s.modified)
        Settings.setValue("language", "en")
        compare(sessions.map(s => s.title), ["One plane with phase No. 1", "Насос 7", "One plane without phase No. 1"])
        compare(sessions.map(s => s.modified), modified)
        window.createResearch(1)
        compare(Researches.at(3).title, "One plane with phase No. 2")
        Settings.setValue("language", "ru")
        compare([0, 1, 2, 3].map(i => Researches.at(i).title), ["Одна плоскость с фазой №1", "Насос 7", "Одна плоскость без фазы №1", "Одна плоскость с фазой №2"])
    }
}
