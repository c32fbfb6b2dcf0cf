import QtQuick
import Velkord
import QtTest
import "qrc:/qt/qml/Velkord/Workflow.js" as Workflow

// The research view against a real research of the backend: stage line, steps and sub-pages,
// back and calculate, the completion flag, fields, result lines, the left column's controls
// and the busy state.
Item {
    id: root
    width: 1400
    height: 1000

    Item {
        id: stage
        anchors.fill: parent
    }

    // Stands in for a research while a measurement runs (a real one is busy only while the
    // device measures); it records what the view asks of it.
    Component {
        id: busyResearch
        QtObject {
            property int mode: 1
            property string title: "busy"
            property bool busy: true
            property var values: ({ step1_vibration_a0: 1, step1_phase_a0: 2 })
            property var calls: []
            function setValue(key, value) { calls.push(["setValue", key, value]); return false }
            function calculate(step) { calls.push(["calculate", step]); return false }
            function measure(operation) { calls.push(["measure", operation]) }
        }
    }

    TestCase {
        id: testCase
        name: "ResearchView"
        when: windowShown

        function newSession(mode) {
            return Researches.create(mode)
        }

        function createView(session) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/ResearchView.qml")
            compare(component.status, Component.Ready, component.errorString())
            const view = createTemporaryObject(component, stage, { session: session, width: root.width, height: root.height })
            verify(view)
            waitForRendering(view)
            return view
        }

        function setStartData(session) {
            verify(session.setValue("start_speed", 3000))
            verify(session.setValue("start_radius_weigth", 100))
            verify(session.setValue("start_rotor_mass", 50))
        }

        function repeaterTexts(repeater) {
            const texts = []
            for (let i = 0; i < repeater.count; ++i)
                texts.push(repeater.itemAt(i).text)
            return texts
        }

        function fieldKeys(repeater) {
            const keys = []
            for (let i = 0; i < repeater.count; ++i)
                keys.push(repeater.itemAt(i).fieldKey)
            return keys
        }

        function highlightedIndices(repeater) {
            const result = []
            for (let i = 0; i < repeater.count; ++i) {
                if (repeater.itemAt(i).highlighted)
                    result.push(i)
            }
            return result
        }

        // Every numeric field of the view (left and right column), found by their inputs' names.
        function numericInputs(item, found) {
            found = found || []
            if (item.fieldKey !== undefined && item.input !== undefined)
                found.push(item.input)
            for (let i = 0; i < item.children.length; ++i)
                numericInputs(item.children[i], found)
            return found
        }

        function test_newResearch_data() {
            return [
                { tag: "mode 0", mode: 0, stage: "ЭТАП 1 / 6", steps: 6, title: "Одна плоскость без фазы", coefficients: false },
                { tag: "mode 1", mode: 1, stage: "ЭТАП 1 / 6", steps: 6, title: "Одна плоскость с фазой", coefficients: true },
                { tag: "mode 2", mode: 2, stage: "ЭТАП 1 / 8", steps: 8, title: "Две плоскости с фазой", coefficients: true }
            ]
        }

        function test_newResearch(data) {
            const view = createView(newSession(data.mode))
            compare(view.pageIndex, 0)
            compare(view.stageText.text, data.stage)
            compare(view.progress.to, data.steps)
            compare(view.progress.value, 1)
            compare(repeaterTexts(view.stepButtons), Workflow.navigation(Workflow.modes[data.mode]).map(s => s.title))
            compare(highlightedIndices(view.stepButtons), [0])
            // Named by method and a number no open research of the method uses.
            verify(new RegExp("^" + data.title + " №\\d+$").test(view.titleField.text), view.titleField.text)
            compare(view.titleField.placeholderText, "Название проекта")
            compare(view.coefficientBox.visible, data.coefficients)
            compare(view.coefficientBox.text, "Использовать известные коэффициенты влияния")
            verify(!view.coefficientBox.checked)
            compare(view.coefficientFields.count, 0)
            // A new research holds the displacement sensor (code 0).
            compare(view.sourceBox.model, ["Виброускорение", "Виброскорость"])
            compare(view.sourceBox.currentText, "Виброскорость")
            // The measurement button is there on the first page, but no device is connected.
            verify(view.measureButton.visible)
            compare(view.measureButton.text, "Провести измерение")
            verify(!view.measureButton.enabled)
            verify(!view.backButton.enabled)
            compare(view.backButton.text, "Назад")
        }

        function test_sourceAndTitle() {
            const session = newSession(0)
            const view = createView(session)
            verify(session.setValue("start_vibr_sign", 1))
            compare(view.sourceBox.currentText, "Виброускорение")
            view.sourceBox.currentIndex = 1
            view.sourceBox.activated(1)
            compare(session.values["start_vibr_sign"], 0)
            view.sourceBox.currentIndex = 0
            view.sourceBox.activated(0)
            compare(session.values["start_vibr_sign"], 1)
            compare(view.sourceBox.currentText, "Виброускорение")

            // The title field writes the research's title when editing finishes.
            mouseClick(view.titleField)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_Return)
            compare(session.title, "b")
            session.title = "Ротор"
            compare(view.titleField.text, "Ротор")
        }

        function test_knownCoefficients_data() {
            return [
                { tag: "mode 1", mode: 1, keys: ["step4_dci", "step4_dci_phase"] },
                { tag: "mode 2", mode: 2, keys: ["step6_dci_a1", "step6_dci_phase_a1", "step6_dci_b1", "step6_dci_phase_b1",
                                                 "step6_dci_a2", "step6_dci_phase_a2", "step6_dci_b2", "step6_dci_phase_b2"] }
            ]
        }

        function test_knownCoefficients(data) {
            const session = newSession(data.mode)
            const view = createView(session)
            view.coefficientBox.toggle()
            view.coefficientBox.toggled()
            compare(session.values["flag_input_dci_values"], true)
            verify(view.coefficientBox.checked)
            compare(fieldKeys(view.coefficientFields), data.keys)

            // Typing into a coefficient field stores each keystroke and keeps the field focused.
            const field = view.coefficientFields.itemAt(0)
            waitForRendering(view)
            mouseClick(field.input)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_Period)
            keyClick(Qt.Key_5)
            compare(session.values[data.keys[0]], 2.5)
            verify(field.input.activeFocus)
            compare(view.coefficientFields.itemAt(0), field)

            session.setValue("flag_input_dci_values", false)
            verify(!view.coefficientBox.checked)
            compare(view.coefficientFields.count, 0)
        }

        function test_stepAndSubPageButtons() {
            const view = createView(newSession(1))
            // Step 4 of mode 1 has three sub-pages.
            view.stepButtons.itemAt(3).clicked()
            compare(view.pageIndex, 6)
            compare(view.stageText.text, "ЭТАП 4 / 6")
            compare(view.progress.value, 4)
            compare(highlightedIndices(view.stepButtons), [3])
            compare(repeaterTexts(view.subPageButtons), ["Данные", "График вибрации", "График масс"])
            compare(highlightedIndices(view.subPageButtons), [0])
            mouseClick(view.subPageButtons.itemAt(2))
            compare(view.pageIndex, 8)
            compare(highlightedIndices(view.subPageButtons), [2])
            verify(view.polarPlot.visible)
            compare(view.polarPlot.keys, Workflow.modes[1][8].keys)
            compare(view.calculateButton.text, "Рассчитать")
            // From "График масс" of step 4, back shows the first page of step 3.
            mouseClick(view.backButton)
            compare(view.pageIndex, 4)
            verify(!view.polarPlot.visible)
            compare(view.calculateButton.text, "Рассчитать и далее  →")
            // The last step: no sub-page buttons on a one-page step of mode 0.
            const single = createView(newSession(0))
            single.stepButtons.itemAt(5).clicked()
            compare(single.pageIndex, 7)
            compare(single.subPageButtons.count, 0)
        }

        function test_trialRunsOfMode0() {
            const session = newSession(0)
            session.setValue("step2_input_mass", 12.5)
            const view = createView(session)
            view.stepButtons.itemAt(2).clicked()
            compare(view.pageIndex, 2)
            compare(repeaterTexts(view.subPageButtons), ["А1 · 0°", "А2 · 120°", "А3 · 240°"])
            mouseClick(view.subPageButtons.itemAt(2))
            compare(view.pageIndex, 4)
            verify(view.trialGuide.visible)
            compare([view.trialGuide.angle, view.trialGuide.reading, view.trialGuide.mass], [240, "А3", 12.5])
            compare(view.trialGuide.mountingRadius, undefined)
            compare(fieldKeys(view.pageFields), ["step5_vibration_a3"])
            compare(view.polarPlot.keys, Workflow.amplitudeReadings)
            // Back walks the trial runs one at a time.
            mouseClick(view.backButton)
            compare(view.pageIndex, 3)
            compare(view.trialGuide.angle, 120)
            compare(view.stageText.text, "ЭТАП 3 / 6")
            mouseClick(view.backButton)
            mouseClick(view.backButton)
            compare(view.pageIndex, 1)
            verify(!view.trialGuide.visible)
            verify(!view.polarPlot.visible)
        }

        // Pages with a measurement button and pages with manual control-run fields.
        function test_pageContents_data() {
            return [
                { tag: "mode 0", mode: 0, measured: [0, 2, 3, 4, 6], control: 6, controlKeys: ["step7_vibration_result"], spectrum: [6] },
                { tag: "mode 1", mode: 1, measured: [0, 4, 9], control: 9, controlKeys: ["step5_vibration_result", "step5_phase_result"], spectrum: [] },
                { tag: "mode 2", mode: 2, measured: [0, 4, 8, 13], control: 13, spectrum: [],
                  controlKeys: ["step7_vibration_a_result", "step7_phase_a_result", "step7_vibration_b_result", "step7_phase_b_result"] }
            ]
        }

        function test_pageContents(data) {
            const view = createView(newSession(data.mode))
            const pages = Workflow.modes[data.mode]
            for (let p = 0; p < pages.length; ++p) {
                view.go(p)
                compare(view.measureButton.visible, data.measured.indexOf(p) >= 0, "measurement on page " + p)
                compare(fieldKeys(view.controlRunFields), p === data.control ? data.controlKeys : [], "control run on page " + p)
                compare(fieldKeys(view.pageFields), pages[p].fields.map(f => f.key), "fields on page " + p)
                compare(view.polarPlot.visible, !!pages[p].graph, "polar plot on page " + p)
                compare(view.spectrumPlot.visible, data.spectrum.indexOf(p) >= 0, "spectrum on page " + p)
                verify(!view.trialGuide.visible || data.mode === 0)
            }
            // The manual control-run readings do not hold back the calculation button.
            view.go(data.control)
            verify(view.calculateButton.enabled)
        }

        function test_inputsValid() {
            const session = newSession(1)
            const view = createView(session)
            verify(!view.calculateButton.enabled)
            session.setValue("step1_vibration_a0", 2)
            verify(!view.calculateButton.enabled)
            session.setValue("step1_phase_a0", 0)
            verify(view.calculateButton.enabled)
            // A graph sub-page has no fields and is always ready.
            view.go(1)
            verify(view.calculateButton.enabled)
            view.go(2)
            verify(!view.calculateButton.enabled)
        }

        // A field holding typed text that is no number keeps the calculation from running on the
        // value stored before, in the page and in the left column alike.
        function test_faultyFieldHoldsCalculation_data() {
            return [{ tag: "page field", key: "step1_vibration_a0" }, { tag: "start data", key: "start_speed" }]
        }

        function test_faultyFieldHoldsCalculation(data) {
            const session = newSession(1)
            setStartData(session)
            session.setValue("step1_vibration_a0", 2)
            session.setValue("step1_phase_a0", 10)
            const view = createView(session)
            verify(view.calculateButton.enabled)
            const input = findChild(view, data.key)
            mouseClick(input)
            keyClick(Qt.Key_End)
            keyClick("x")
            tryVerify(() => !view.calculateButton.enabled)
            keyClick(Qt.Key_Backspace)
            tryVerify(() => view.calculateButton.enabled)
        }

        // The trial weight's centrifugal force stands beside its mass, and above a tenth of the
        // rotor's weight it is a warning; the recommendation keeps below it. The issue's rotor:
        // two planes, 100 kg, 3000 rpm, 150 mm, 170 mm/s. By hand: the formula's
        // 100·804·170 / (3000·15) = 303.7 g would pull 4.50 kN, 459 % of the rotor's weight
        // 100 kg · 9.80665 = 981 N; a tenth of it, 98.07 N, allows
        // 98.0665 / (0.15 m · (100π /s)²) = 6.624 g, recommended as 6.62 g: 98.0 N, 9.99 %.
        function test_trialForceWarning() {
            const session = newSession(2)
            verify(session.setValue("start_speed", 3000))
            verify(session.setValue("start_radius_weigth", 150))
            verify(session.setValue("start_rotor_mass", 100))
            for (const key of ["step1_vibration_a0", "step1_vibration_b0"])
                verify(session.setValue(key, 170))
            for (const key of ["step1_phase_a0", "step1_phase_b0"])
                verify(session.setValue(key, 0))
            const view = createView(session)
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 2)
            fuzzyCompare(session.values.step2_calc_mass, 6.62, 1e-9)
            compare(repeaterTexts(view.forceNoteItems), [
                "Рекомендуемая масса пробного груза, г: центробежная сила 98,0 Н — 9,9 % веса ротора (981 Н)"])
            verify(!view.forceNoteItems.itemAt(0).font.bold)
            // A typed mass of 5 g: 0.005 · 0.15 · (100π)² = 74.0 N, 7.55 % — no warning.
            const field = findChild(view, "step2_input_mass")
            waitForRendering(view) // the new page is laid out
            mouseClick(field)
            keyClick("5")
            compare(view.forceNoteItems.count, 2)
            compare(view.forceNoteItems.itemAt(1).text,
                    "Масса пробного груза в плоскости 1, г: центробежная сила 74,0 Н — 7,5 % веса ротора (981 Н)")
            verify(!view.forceNoteItems.itemAt(1).font.bold)
            // 10 g: 148 N, 15.09 %.
            keyClick(Qt.Key_Backspace)
            keyClick("1")
            keyClick("0")
            verify(view.forceNoteItems.itemAt(1).text.indexOf("Внимание! Масса пробного груза в плоскости 1, г: центробежная сила 148 Н — 15,1 %") === 0,
                   view.forceNoteItems.itemAt(1).text)
            verify(view.forceNoteItems.itemAt(1).font.bold)
            // Just above the limit, 6.664 g: 98.66 N, 10.06 %, never shown as the limit itself.
            keyClick(Qt.Key_A, Qt.ControlModifier)
            for (const c of "6,664")
                keyClick(c)
            verify(view.forceNoteItems.itemAt(1).text.indexOf("98,7 Н — 10,1 % веса ротора") > 0, view.forceNoteItems.itemAt(1).text)
            verify(view.forceNoteItems.itemAt(1).font.bold)
            // In ounces the notes name the mass in ounces as soon as the unit changes.
            try {
                Units.mass = "oz"
                verify(view.forceNoteItems.itemAt(1).text.indexOf("Масса пробного груза в плоскости 1, унц: центробежная сила 98,7 Н") > 0,
                       view.forceNoteItems.itemAt(1).text)
                verify(view.forceNoteItems.itemAt(0).text.indexOf(", г:") < 0, view.forceNoteItems.itemAt(0).text)
            } finally {
                Units.mass = "g"
            }
        }

        // A reading corrected on an earlier page recalculates the later results at once; when
        // the correction cannot be calculated, the later page says its results are stale.
        function test_laterResultsFollowCorrections() {
            const session = newSession(1)
            setStartData(session)
            const view = createView(session)
            for (const [key, value] of [["step1_vibration_a0", 10], ["step1_phase_a0", 0],
                                        ["step2_input_mass", 10], ["step2_input_angel", 0],
                                        ["step3_vibration_a1", 20], ["step3_phase_a1", 90]])
                verify(session.setValue(key, value))
            view.go(4)
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 6)
            // V0 = 10 at 0°, trial 10 g at 0°, V1 = 20 at 90°: K = (−1 + 2i), W = 2 + 4i: √20 g.
            compare(session.values.step4_blnc_mass.toFixed(6), Math.sqrt(20).toFixed(6))
            verify(!view.staleNotice.visible)
            // Going back and typing a corrected trial run: V1 = 20 at 0° gives K = 1, W = 10 g.
            view.go(4)
            waitForRendering(view)
            const phase = findChild(view, "step3_phase_a1")
            mouseClick(phase)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick("0")
            view.go(6)
            compare(session.values.step4_blnc_mass.toFixed(6), (10).toFixed(6))
            // Shown rounded to 0.01 g.
            // (Its ± from the typed readings' uncertainty has its own tests.)
            verify(view.resultLines.some(line => /^Масса корректирующего груза, г: 10,00( ± [\d,]+)?$/.test(line.text)), JSON.stringify(view.resultLines))
            // A trial run equal to the initial run cannot be calculated: stale, with the reason.
            verify(session.setValue("step3_vibration_a1", 10))
            verify(view.staleNotice.visible)
            compare(view.staleNotice.children[0].text,
                    "Результаты не пересчитаны после изменения данных: Пробный груз не изменил вибрацию. Показаны результаты прежних значений.")
            verify(session.setValue("step3_vibration_a1", 20))
            verify(!view.staleNotice.visible)
        }

        // These run the research's real calculations.
        function test_calculateMovesOn() {
            const session = newSession(1)
            const errors = errorSpy
            errors.clear()
            errors.target = session
            const view = createView(session)
            session.setValue("step1_vibration_a0", 5)
            session.setValue("step1_phase_a0", 30)
            // Without start data the calculation fails and the page stays.
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 0)
            compare(errors.count, 1)
            compare(errors.signalArguments[0][0], "Не задано положительное значение: start_speed")
            setStartData(session)
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 2)
            compare(view.stageText.text, "ЭТАП 2 / 6")
            // On a graph sub-page the button calculates the page's step and stays.
            view.go(1)
            compare(view.calculateButton.text, "Рассчитать")
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 1)
            compare(errors.count, 1)
        }

        function test_completionFlag() {
            // The mode-0 report page marks the research completed even when its calculation fails.
            const first = newSession(0)
            const errors = errorSpy
            errors.clear()
            errors.target = first
            const report = createView(first)
            report.stepButtons.itemAt(5).clicked()
            compare(first.values["flag_completed_research"], undefined, "showing a report page marks nothing")
            verify(report.calculateButton.enabled)
            compare(report.calculateButton.text, "Рассчитать")
            mouseClick(report.calculateButton)
            compare(errors.count, 1)
            compare(first.values["flag_completed_research"], true)
            compare(report.pageIndex, 7)

            // Mode 1: a failed control-run calculation stays and marks nothing; a successful one
            // shows the report page and marks the research completed at once.
            const session = newSession(1)
            const view = createView(session)
            view.stepButtons.itemAt(4).clicked()
            compare(view.pageIndex, 9)
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 9)
            compare(session.values["flag_completed_research"], undefined)
            setStartData(session)
            for (const [key, value] of [["step1_vibration_a0", 10], ["step1_phase_a0", 0], ["step2_input_mass", 10],
                                        ["step2_input_angel", 0], ["step3_vibration_a1", 10], ["step3_phase_a1", 90],
                                        ["step5_vibration_result", 2], ["step5_phase_result", 0]])
                verify(session.setValue(key, value))
            mouseClick(view.calculateButton)
            compare(view.pageIndex, 11)
            compare(session.values["flag_completed_research"], true)
            verify(Math.abs(session.values["step5_blnc_mass"] - Math.SQRT2) < 1e-9)
        }

        function test_resultLines() {
            const session = newSession(0)
            const view = createView(session)
            session.setValue("step1_rms_a0", 0.5)
            session.setValue("step1_test_balance", true)
            // Mode 0 pages use the short captions with the unit; readings to 3 significant
            // digits, booleans in words; a reading has its zone (group 2, rigid: A up to 1.4 mm/s).
            compare(repeaterTexts(view.resultLineItems), ["СКЗ А0, мм/с СКЗ: 0,500  ·  зона A", "Требуется балансировка: да"])
            view.go(1)
            compare(repeaterTexts(view.resultLineItems), [])
            session.setValue("step2_calc_mass", 1 / 3)
            compare(repeaterTexts(view.resultLineItems), ["Рекомендуемая масса пробного груза, г: 0,33"])
        }

        function test_reportListing() {
            // The report page shows its summary, not a list of keys; a nested spectrum of an
            // older file still reaches the spectrum page.
            const index = Researches.indexOf(Researches.open(Qt.resolvedUrl("data/spectrum_project.json")))
            verify(index >= 0)
            const session = Researches.at(index)
            session.setValue("step1_test_balance", false)
            session.setValue("flag_completed_research", true)
            const view = createView(session)
            view.go(7)
            compare(repeaterTexts(view.resultLineItems), [])
            verify(view.reportSummary.visible)
            view.go(6)
            verify(view.spectrumPlot.visible)
            compare(view.spectrumPlot.points.length, 3)
        }

        function test_busy() {
            const research = createTemporaryObject(busyResearch, testCase)
            const view = createView(research)
            verify(view.busy)
            verify(view.inputsValid)
            verify(!view.calculateButton.enabled)
            verify(!view.measureButton.enabled)
            view.go(2)
            verify(!view.backButton.enabled)
            const inputs = numericInputs(view)
            verify(inputs.length >= 8)
            for (const input of inputs)
                verify(!input.enabled, input.objectName)
            // Navigation, the title, the sensor choice and the check box stay usable.
            verify(view.titleField.enabled)
            verify(view.sourceBox.enabled)
            verify(view.coefficientBox.enabled)
            verify(view.stepButtons.itemAt(0).enabled)
            verify(view.subPageButtons.itemAt(1).enabled)
            // The refused check box choice does not stick.
            view.coefficientBox.toggle()
            view.coefficientBox.toggled()
            verify(!view.coefficientBox.checked)
            view.next()
            compare(research.calls.filter(c => c[0] === "calculate").map(c => c[1]), [2])
            // The report's commands wait until the measurement ends.
            view.go(Workflow.pagesOf(1).findIndex(p => p.report))
            verify(view.reportSaveButton.visible)
            verify(!view.reportSaveButton.enabled)
            verify(!view.reportPrintButton.enabled)
        }

        // A reading that arrives while the plot's page is not shown is drawn when it shows again.
        function test_plotRedrawnWhenShownAgain() {
            const session = newSession(0)
            session.setValue("step1_vibration_a0", 1)
            const view = createView(session)
            view.go(5)
            const canvas = view.polarPlot.canvas
            // The 0° trial circle of radius 1 about (0, 1) reaches the top of the plot radius.
            const top = () => {
                const r = 0.4 * Math.min(canvas.width, canvas.height)
                const p = canvas.mapToItem(stage, canvas.width / 2, canvas.height / 2 - r / 2)
                const c = grabImage(stage).pixel(Math.round(p.x), Math.round(p.y))
                return c.r > 0.6 && c.g < 0.4 && c.b < 0.4
            }
            waitForRendering(view)
            verify(!top())
            view.go(6)
            waitForRendering(view)
            session.setValue("step3_vibration_a1", 1)
            view.go(5)
            tryVerify(top, 3000, "the trial circle's centre dot is drawn")
        }

        function test_noResearch() {
            const view = createView(null)
            verify(view.busy)
            verify(!view.inputsValid)
            compare(view.mode, 0)
            compare(view.stageText.text, "ЭТАП 1 / 6")
            view.next()
            compare(view.pageIndex, 0)
        }

        SignalSpy {
            id: errorSpy
            signalName: "error"
        }
    }
}
