import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest
import "qrc:/qt/qml/Velkord/Format.js" as Format
import "qrc:/qt/qml/Velkord/Guidance.js" as Guidance

// What the operator sees of the values: rounded readings, the report's summary, the run guidance,
// the live measurement pop-up, and the window at 1024×700 with nothing cut off.
Item {
    id: top
    width: 1200
    height: 900

    Item {
        id: stage
        anchors.fill: parent
    }

    TestCase {
        id: testCase
        name: "Display"
        when: windowShown

        property var window: null

        function cleanup() {
            if (window)
                window.destroy()
            window = null
            if (Measurement.deviceState !== 0)
                Measurement.disconnectDevice()
            while (Researches.count > 0)
                verify(Researches.close(Researches.at(0)))
            Settings.setValue("window_geometry", "")
        }

        function newSession(mode) {
            return Researches.create(mode)
        }

        function create(file, parent, properties) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/" + file)
            compare(component.status, Component.Ready, component.errorString())
            const item = createTemporaryObject(component, parent, properties)
            verify(item)
            return item
        }

        function mainWindow(properties) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            window = component.createObject(null, properties || {})
            verify(window)
            waitForRendering(window.contentItem)
            return window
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

        // The item's rectangle in the window, and whether it lies wholly inside `bounds`.
        function inside(item, bounds) {
            const p = item.mapToItem(null, 0, 0)
            return p.x >= -0.5 && p.y >= -0.5 && p.x + item.width <= bounds.width + 0.5
                    && p.y + item.height <= bounds.height + 0.5
        }

        // Rounding by kind: hand-counted digits.
        function test_format_data() {
            return [
                { tag: "reading, 3 digits", key: "step3_vibration_a1", value: 2.5137826, text: "2,51" },
                { tag: "small reading", key: "step1_rms_a0", value: 0.0123456, text: "0,0123" },
                { tag: "reading in the hundreds", key: "step1_vibration_a0", value: 123.45, text: "123" },
                { tag: "reading past 1000 stays whole", key: "step1_vibration_a0", value: 1234.5, text: "1235" },
                { tag: "rounds into the next decade", key: "step1_vibration_a0", value: 9.996, text: "10,0" },
                { tag: "zero", key: "step1_vibration_a0", value: 0, text: "0" },
                { tag: "angle to 0,1°", key: "step1_phase_a0", value: 123.456, text: "123,5" },
                { tag: "angle just below 360 reads 0", key: "step4_blnc_phase", value: 359.96, text: "0,0" },
                { tag: "mass to 0,01 g", key: "step4_blnc_mass", value: 4.47213595, text: "4,47" },
                { tag: "plane mass", key: "step6_blnc_vibration_1", value: 14.9071, text: "14,91" },
                { tag: "trial effect is a vibration", key: "step3_da1_mass", value: 14.1421356, text: "14,1" },
                { tag: "unbalance, 4 digits", key: "step6_disblnc_residual_summ", value: 2981.42, text: "2981" },
                { tag: "frequency", key: "step1_freq", value: 49.98765, text: "49,99" },
                { tag: "instability", key: "step1_instab_freq", value: 2.345, text: "2,3" },
                { tag: "start data as typed", key: "start_speed", value: 1500.25, text: "1500,25" },
                { tag: "verdict", key: "step1_test_balance", value: true, text: "да" }
            ]
        }

        function test_format(data) {
            compare(Format.valueText(data.key, data.value), data.text)
        }

        function test_fieldText() {
            // Fields drop trailing zeros, so what was typed reads back the same.
            compare(Format.fieldText("step1_vibration_a0", 4.5), "4,5")
            compare(Format.fieldText("step1_vibration_a0", 2.5137826), "2,51")
            compare(Format.fieldText("step4_input_mass", 12.5), "12,5")
            compare(Format.fieldText("step1_phase_a0", 90), "90")
            compare(Format.fieldText("step1_vibration_a0", undefined), "")
        }

        // A measured reading shows rounded; looking into the field and leaving it keeps the full
        // value, typing replaces it.
        function test_fieldRoundedPrecisionKept() {
            const session = newSession(1)
            const field = create("NumericField.qml", stage, { session: session, fieldKey: "step1_vibration_a0", width: 400 })
            session.setValue("step1_vibration_a0", 2.5137826)
            compare(field.input.text, "2,51")
            mouseClick(field.input)
            verify(field.input.activeFocus)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Tab)
            compare(session.values.step1_vibration_a0, 2.5137826)
            mouseClick(field.input)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            for (const c of "2.6")
                keyClick(c)
            keyClick(Qt.Key_Tab)
            compare(session.values.step1_vibration_a0, 2.6)
        }

        // The one-plane example with phase: V0 = 10 at 0°, trial 10 g at 0°, V1 = 20 at 90°
        // gives the influence coefficient K = (V1 − V0) / 10 g = −1 + 2i (|K| = √5) and the
        // correction W = −V0 / K = 2 + 4i g: √20 = 4.47 g at atan2(4, 2) = 63.4°. A control run of
        // 0.5 leaves 0.5 / √5 = 0.2236 g, 22.36 g·mm at 100 mm, against the permissible
        // 50 kg × 6.3 × 9549.3 / 1500 rpm = 2005 g·mm.
        function onePlaneExample(withControl) {
            const session = newSession(1)
            const values = { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50,
                             step1_vibration_a0: 10, step1_phase_a0: 0, step2_input_mass: 10,
                             step2_input_angel: 0, step3_vibration_a1: 20, step3_phase_a1: 90 }
            for (const key in values)
                verify(session.setValue(key, values[key]))
            for (let step = 1; step <= 4; ++step)
                verify(session.calculate(step), "step " + step)
            if (withControl) {
                verify(session.setValue("step5_vibration_result", 0.5))
                verify(session.setValue("step5_phase_result", 30))
                verify(session.calculate(5))
            }
            return session
        }

        // A shown text without its ± figures (the uncertainties have their own tests).
        function withoutSpread(text) {
            return String(text).replace(/ ± (< )?[\d.,]+(°)?/g, "")
        }

        // The report page as the operator reaches it: a click on the report step shows the
        // summary with its verdict, in place of a list of keys.
        function test_reportPage() {
            const session = onePlaneExample(true)
            const view = create("ResearchView.qml", stage, { session: session, width: 1200, height: 900 })
            waitForRendering(view)
            view.stepButtons.itemAt(5).clicked()
            compare(view.pageIndex, 11)
            verify(view.reportSummary.visible)
            compare(view.resultLineItems.count, 0)
            // (The angle's ± stands inside its degree sign, as on paper: "63,4 ± 2,0°".)
            // The page shows the PDF's sections and conclusion (their figures are the
            // summary model's tests): 10 mm/s → 0.5 mm/s, a residual of 0.2236 g × 100 mm.
            compare(view.reportSummary.verdictText.text, "В ДОПУСКЕ: остаточный дисбаланс не превышает допустимого")
            compare(withoutSpread(findName(view.reportSummary, "report_step4_blnc_mass").text), "4,47 г, угол 63,4")
            const control = () => view.reportSummary.sections[view.reportSummary.sections.length - 1].rows
            compare(control().find(r => r.caption === "Остаточный дисбаланс").text, "22,4 г·мм")
            // In the window's units, as the PDF: 4.47 g / 28.349523125 = 0.158 oz at 360 − 63.4°,
            // the permissible 2005.35 g·mm = 70.74 oz·mm.
            try {
                Units.mass = "oz"
                Units.withRotation = true
                compare(withoutSpread(findName(view.reportSummary, "report_step4_blnc_mass").text), "0,158 унц, угол 296,6")
                compare(control().find(r => r.caption === "Допустимый остаточный дисбаланс").text, "70,74 унц·мм")
            } finally {
                Units.mass = "g"
                Units.withRotation = false
            }
            // The runs as the PDF's table: a row per run under the headers.
            const runs = view.reportSummary.sections.find(s => s.kind === "runs")
            compare(runs.table.slice(0, runs.columns), ["Пуск", "Груз", "Амплитуда, мм/с", "Фаза, °", "n, об/мин", "СКЗ, мм/с"])
            compare(runs.table.length, 4 * runs.columns)
            // Graph pages of the report show their plot and no summary.
            const graphPage = view.currentStepEntry.pages[1]
            waitForRendering(view)
            mouseClick(view.subPageButtons.itemAt(1))
            compare(view.pageIndex, graphPage)
            verify(!view.reportSummary.visible)
            verify(view.polarPlot.visible)
        }

        function test_guidance() {
            const values = { step2_input_mass: 10, step2_input_angel: 0, step4_input_mass: 4.5, step4_input_phase: 63,
                             step4_blnc_mass: 4.4721, step4_blnc_phase: 63.43, start_radius_weigth: 100 }
            const control = Guidance.runGuide(1, 5, values)
            compare(control.heading, "Снимите пробный груз, установите корректирующий")
            compare(control.lines.slice(0, 2), [
                "1. Остановите ротор. Снимите пробный груз (10,00 г на отметке 0,0°).",
                "2. Установите корректирующий груз 4,50 г на отметке 63,0°. Радиус установки: 100 мм."])
            // Without an installed mass the calculated one is mounted.
            verify(Guidance.runGuide(1, 5, Object.assign({}, values, { step4_input_mass: 0 })).lines[1].indexOf("4,47 г на отметке 63,4°") > 0)
            const second = Guidance.runGuide(2, 5, values)
            compare(second.heading, "Перенесите пробный груз в плоскость 2")
            compare(second.lines[0], "1. Остановите ротор. Снимите пробный груз из плоскости 1 (10,00 г на отметке 0,0°).")
            compare(Guidance.runGuide(2, 1, {}).heading, "Начальный пуск без пробных грузов")
            compare(Guidance.runGuide(1, 3, {}).lines[0], "1. Остановите ротор. Закрепите пробный груз — г на отметке —°.")
            compare(Guidance.runGuide(0, 3, values), null) // the four-run trial pages have their own guide
            compare(Guidance.runGuide(1, 0, values), null)

            // Shown on the measured pages of the phase methods, before the fields.
            const view = create("ResearchView.qml", stage, { session: newSession(2), width: 1200, height: 900 })
            verify(view.runGuide.visible)
            compare(view.runGuide.heading.text, "Начальный пуск без пробных грузов")
            view.go(2)
            verify(!view.runGuide.visible)
        }

        // Every page opens at its top, whatever the last one was scrolled to.
        function test_pagesOpenAtTheTop() {
            const view = create("ResearchView.qml", stage, { session: newSession(2), width: 1024, height: 560 })
            view.go(10)
            waitForRendering(view)
            verify(view.contentFlick.contentHeight > view.contentFlick.height)
            view.contentFlick.contentY = 300
            mouseClick(view.subPageButtons.itemAt(1))
            compare(view.pageIndex, 11)
            compare(view.contentFlick.contentY, 0)
        }

        // A measured run's spectrum appears on its page; a page without one shows none.
        function test_spectrumOnTheMeasuredPage() {
            const index = Researches.indexOf(Researches.open(Qt.resolvedUrl("data/run_spectrum_project.json")))
            verify(index >= 0)
            const view = create("ResearchView.qml", stage, { session: Researches.at(index), width: 1200, height: 900 })
            verify(view.spectrumPlot.visible)
            compare(view.spectrumPlot.keys, ["step1_spectrum_a", "step1_spectrum_b"])
            compare(view.spectrumPlot.series.length, 2)
            view.go(4)
            verify(!view.spectrumPlot.visible)
            view.go(2)
            verify(!view.spectrumPlot.visible)
        }

        // At 1024×700, on every page of every method, the page's buttons, the header's buttons and
        // the tab lie wholly inside the window; the content scrolls.
        function test_smallWindow_data() {
            return [{ tag: "one plane", mode: 0 }, { tag: "one plane with phase", mode: 1 }, { tag: "two planes", mode: 2 }]
        }

        function test_smallWindow(data) {
            const w = mainWindow({ width: 1024, height: 700 })
            compare([w.width, w.height], [1024, 700])
            w.createResearch(data.mode)
            waitForRendering(w.contentItem)
            const view = w.researchView(w.selected)
            const bounds = { width: w.width, height: w.height }
            const headerTexts = ["Настройки", "Единицы", "Подключить", "+  Новое исследование", "Открыть",
                                 "Сохранить", "Закрыть", "Записи сигналов"]
            for (const text of headerTexts)
                verify(inside(findText(w.contentItem.Window.contentItem, text), bounds), text)
            // A long notice of the device elides instead of pushing the buttons out.
            w.deviceNotice = "Вход «USB Audio» отключён во время работы; выберите другой вход в настройках прибора"
            waitForRendering(w.contentItem)
            for (const text of headerTexts)
                verify(inside(findText(w.contentItem.Window.contentItem, text), bounds), "with a notice: " + text)
            w.deviceNotice = ""
            for (let page = 0; page < view.pages.length; ++page) {
                view.go(page)
                waitForRendering(w.contentItem)
                for (const item of [view.calculateButton, view.backButton, view.stageText, view.sideToggle])
                    verify(inside(item, bounds), "page " + page + ": " + item)
                verify(view.contentFlick.height > 150, "page " + page + " leaves " + view.contentFlick.height + " px")
                if (view.measureButton.visible) {
                    // Reachable: the content scrolls far enough to show it whole.
                    const flick = view.contentFlick
                    const y = view.measureButton.mapToItem(flick.contentItem, 0, 0).y
                    verify(y + view.measureButton.height <= flick.contentHeight + 0.5)
                }
            }
            // The rotor parameters fold away and come back.
            const before = view.contentFlick.width
            mouseClick(view.sideToggle)
            verify(view.sideCollapsed)
            tryVerify(() => view.contentFlick.width > before + 250)
            mouseClick(view.sideToggle)
            verify(!view.sideCollapsed)
        }

        // A window opened without a size fits the screen and is never below 1024×700.
        function test_defaultSize() {
            const w = mainWindow()
            compare([w.minimumWidth, w.minimumHeight], [1024, 700])
            verify(w.width >= 1024 && w.height >= 700)
            verify(w.width <= Math.max(1024, Screen.desktopAvailableWidth))
            verify(w.height <= Math.max(700, Screen.desktopAvailableHeight))
            verify(w.width <= 1440 && w.height <= 960)
        }

        // The program's window comes back with the size and place it was left at.
        function test_geometryRemembered() {
            let w = mainWindow({ remembersGeometry: true, width: 1100, height: 720 })
            w.x = 20
            w.y = 30
            w.width = 1111
            w.height = 744
            tryCompare(Measurement, "deviceState", 0)
            tryVerify(() => String(Settings.value("window_geometry", "")) === "20,30,1111,744,0", 3000,
                      String(Settings.value("window_geometry", "")))
            w.destroy()
            window = null
            w = mainWindow({ remembersGeometry: true })
            compare([w.x, w.y, w.width, w.height], [20, 30, 1111, 744])
            // A place off every screen (a monitor that has gone) is not taken.
            w.destroy()
            Settings.setValue("window_geometry", "50000,50000,1111,744,0")
            w = mainWindow({ remembersGeometry: true })
            verify(w.x < 50000)
        }

        // During a measurement the pop-up shows the speed, the time and the live 1x of both
        // points as the script reports them.
        function test_measurementPopup() {
            if (Measurement.drivers.indexOf("virtual-rotor") < 0)
                skip("the virtual-rotor driver description is not installed beside the tests")
            const w = mainWindow({ width: 1440, height: 960 })
            Settings.setValue("device_name", "virtual-rotor")
            Measurement.connectDevice()
            tryCompare(Measurement, "deviceState", 1, 5000)
            w.createResearch(2)
            const session = w.currentSession
            verify(session.setValue("start_speed", 1500))
            session.measure(1)
            const popup = w.busyPopup
            tryCompare(popup, "opened", true)
            tryVerify(() => popup.pointLines.count === 2 && popup.pointLines.itemAt(1).text.indexOf("∠") > 0, 8000)
            verify(/^Частота вращения: 1[45]\d\d об\/мин \(2[45],\d\d Гц\)$/.test(popup.speedText.text), popup.speedText.text)
            // The run's time: the chain's settling and the 6.1 s of averages.
            verify(/^Прошло \d с из \d+,\d с$/.test(popup.timeText.text), popup.timeText.text)
            verify(/^Точка А: 1× \d[\d,]* мм\/с ∠ \d+,\d°$/.test(popup.pointLines.itemAt(0).text), popup.pointLines.itemAt(0).text)
            verify(popup.pointLines.itemAt(1).text.startsWith("Точка B: 1× "))
            mouseClick(findText(popup.contentItem, "Отменить"))
            tryCompare(popup, "visible", false)
            compare(Measurement.progress, {})
        }
    }
}
