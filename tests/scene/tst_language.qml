import QtQuick
import Velkord
import QtTest
import "qrc:/qt/qml/Velkord/Workflow.js" as Workflow

// The workflow does not depend on the interface language: the steps, pages, calculation steps
// and runs of every method are the same in Russian and English, and a balancing typed through
// the window in English ends with the values of the same balancing in Russian.
Item {
    id: root
    width: 1400
    height: 1000

    Item {
        id: stage
        anchors.fill: parent
    }

    TestCase {
        name: "Language"
        when: windowShown

        readonly property var cyrillic: /[\u0400-\u04FF]/

        function cleanup() {
            Settings.setValue("language", "ru")
            while (Researches.count > 0)
                verify(Researches.close(Researches.at(0)))
        }

        function structure(mode) {
            const pages = Workflow.pagesOf(mode)
            const steps = Workflow.navigation(pages)
            return {
                steps: steps.map(s => [s.index, s.pages]),
                calculation: pages.map(Workflow.calculationStep),
                runs: pages.map(p => [p.operation || 0, p.run || 0, p.next]),
                previous: pages.map((p, i) => Workflow.previousPage(mode, steps, i)),
                texts: steps.map(s => s.title).concat(
                    [].concat.apply([], steps.map(s => s.pages.map((p, i) => Workflow.subPageText(pages[p], i)))))
            }
        }

        function test_workflowInBothLanguages_data() {
            return [{ tag: "mode 0", mode: 0 }, { tag: "mode 1", mode: 1 }, { tag: "mode 2", mode: 2 }]
        }

        function test_workflowInBothLanguages(data) {
            const ru = structure(data.mode)
            Settings.setValue("language", "en")
            compare(Settings.language, "en")
            const en = structure(data.mode)
            compare(en.steps, ru.steps)
            compare(en.calculation, ru.calculation)
            compare(en.runs, ru.runs)
            compare(en.previous, ru.previous)
            for (let i = 0; i < en.texts.length; ++i) {
                verify(cyrillic.test(ru.texts[i]) || ru.texts[i].indexOf("·") > 0, ru.texts[i])
                verify(!cyrillic.test(en.texts[i]), en.texts[i])
            }
        }

        // Readings typed on each page of each method, and the control run's readings.
        readonly property var readings: [
            { step1_vibration_a0: 5, step2_input_mass: 10, step3_vibration_a1: 6.5,
              step4_vibration_a2: 7.2, step5_vibration_a3: 3.1, step7_vibration_result: 0.8 },
            { step1_vibration_a0: 5, step1_phase_a0: 30, step2_input_mass: 10, step2_input_angel: 0,
              step3_vibration_a1: 8, step3_phase_a1: 80, step4_input_mass: 0, step4_input_phase: 0,
              step5_vibration_result: 0.7, step5_phase_result: 40 },
            { step1_vibration_a0: 5, step1_phase_a0: 30, step1_vibration_b0: 4, step1_phase_b0: 60,
              step2_input_mass: 10, step2_input_angel: 0, step3_vibration_a1: 7, step3_phase_a1: 70,
              step3_vibration_b1: 5, step3_phase_b1: 90, step4_input_mass: 10, step4_input_phase: 0,
              step5_vibration_a2: 6, step5_phase_a2: 40, step5_vibration_b2: 7, step5_phase_b2: 100,
              step6_input_mass_1: 0, step6_input_angel_1: 0, step6_input_mass_2: 0, step6_input_angel_2: 0,
              step7_vibration_a_result: 0.5, step7_phase_a_result: 10, step7_vibration_b_result: 0.6,
              step7_phase_b_result: 20 }
        ]

        // Types every field of the page the view shows and presses the calculate button, until
        // the report page; the research's values at the end.
        function balance(mode) {
            const session = Researches.create(mode)
            verify(session.setValue("start_speed", 3000))
            verify(session.setValue("start_radius_weigth", 100))
            verify(session.setValue("start_rotor_mass", 50))
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/ResearchView.qml")
            compare(component.status, Component.Ready, component.errorString())
            const view = createTemporaryObject(component, stage, { session: session, width: root.width, height: root.height })
            waitForRendering(view)
            const typed = readings[mode]
            for (let turn = 0; turn < 20 && !view.page.report; ++turn) {
                const keys = view.page.fields.map(f => f.key).concat(Workflow.controlRunFields(mode, view.page))
                for (const key of keys)
                    verify(session.setValue(key, typed[key]), key)
                const before = view.pageIndex
                tryVerify(() => view.calculateButton.enabled, 1000, "page " + before)
                mouseClick(view.calculateButton)
                verify(view.pageIndex !== before, "the calculation of page " + before + " did not move on")
            }
            verify(view.page.report)
            const values = session.values
            const out = {}
            for (const key of Object.keys(values).sort())
                out[key] = values[key]
            return out
        }

        function test_typedBalancingInEnglish_data() {
            return [{ tag: "mode 0", mode: 0 }, { tag: "mode 1", mode: 1 }, { tag: "mode 2", mode: 2 }]
        }

        function test_typedBalancingInEnglish(data) {
            const russian = balance(data.mode)
            Settings.setValue("language", "en")
            const english = balance(data.mode)
            verify(Object.keys(english).length > 10)
            compare(english, russian)
            verify(Object.keys(english).some(k => k.indexOf("blnc") >= 0), "no correction was calculated")
        }
    }
}
