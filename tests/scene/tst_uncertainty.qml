import QtQuick
import Velkord
import QtTest
import "qrc:/qt/qml/Velkord/Uncertainty.js" as Uncertainty
import Velkord

// How far the window says a reading and a correction can be trusted: the ± of each in the
// window's units and rounding, none where the uncertainty is unknown, the predicted residual
// range, and the warning of a correction uncertain by more than 20 %.
//
// The research: one plane with phase, A0 = 10 mm/s ∠ 0°, a trial weight of 10 g at 0° that
// gives A1 = 11 mm/s ∠ 0°. By hand: the influence coefficient is (A1 − A0)/T = 0.1 mm/s per g,
// the correction −A0/K = 100 g opposite A0. With only A1's amplitude uncertain by σ, the
// correction's mass moves by 100 g · σ/(A1 − A0) = 100 σ g, and the residual A0 + K·W by
// A0 · σ/(A1 − A0) = 10 σ mm/s, all along A0.
Item {
    id: root
    width: 1100
    height: 900

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: summaryModel
        ReportSummaryModel {}
    }

    TestCase {
        name: "Uncertainty"
        when: windowShown

        function cleanup() {
            Units.mass = "g"
            Units.withRotation = false
            while (Researches.count > 0)
                verify(Researches.close(Researches.at(0)))
        }

        // The research above with A1's amplitude uncertain by `sigma`, everything else exact.
        function research(sigma) {
            const session = Researches.create(1)
            const set = function (key, value) { verify(session.setValue(key, value), key) }
            set("start_speed", 3000)
            set("start_radius_weigth", 100)
            set("start_rotor_mass", 50)
            set("step1_vibration_a0", 10)
            set("step1_phase_a0", 0)
            set("step2_input_mass", 10)
            set("step2_input_angel", 0)
            set("step3_vibration_a1", 11)
            set("step3_phase_a1", 0)
            for (const key of ["step1_vibration_a0_u", "step1_phase_a0_u", "step3_phase_a1_u"])
                set(key, 0)
            set("step3_vibration_a1_u", sigma)
            verify(session.calculate(1))
            verify(session.calculate(3))
            verify(session.calculate(4))
            return session
        }

        function createView(session) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/ResearchView.qml")
            compare(component.status, Component.Ready, component.errorString())
            const view = createTemporaryObject(component, stage, { session: session, width: root.width, height: root.height })
            verify(view)
            view.pageIndex = 6 // step 4: the correction
            waitForRendering(view)
            return view
        }

        function lineOf(view, key) {
            for (let i = 0; i < view.resultLineItems.count; ++i) {
                if (view.resultLines[i].key === key)
                    return view.resultLineItems.itemAt(i).text
            }
            return ""
        }

        function findByName(item, name) {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        // Rounding of the ± by the kind of value (independent: the scene's stated rules).
        function test_rounding_data() {
            return [
                { tag: "vibration", key: "step1_vibration_a0", u: 0.05123, text: "0,051" },
                { tag: "vibration large", key: "step1_vibration_a0", u: 12.46, text: "12" },
                { tag: "mass", key: "step4_blnc_mass", u: 0.4049, text: "0,40" },
                { tag: "angle", key: "step4_blnc_phase", u: 2.04, text: "2,0" },
                { tag: "coefficient", key: "step4_dci", u: 0.0012345, text: "0,0012" },
            ]
        }
        function test_rounding(data) {
            compare(Uncertainty.text(data.key, data.u), data.text)
            const values = {}
            values[data.key + "_u"] = data.u
            compare(Uncertainty.suffix(values, data.key), " ± " + data.text + (data.tag === "angle" ? "°" : ""))
            // Unknown: missing, null or no number shows nothing.
            compare(Uncertainty.suffix({}, data.key), "")
            values[data.key + "_u"] = null
            compare(Uncertainty.suffix(values, data.key), "")
        }

        function test_correctionWithItsSpread() {
            const session = research(0.01)
            const v = session.values
            // The hand derivation: 100 g, and 100 σ = 1 g of spread along the mass.
            fuzzyCompare(v.step4_blnc_mass, 100, 1e-6)
            fuzzyCompare(v.step4_blnc_mass_u, 1.0, 0.01)
            const view = createView(session)
            compare(lineOf(view, "step4_blnc_mass"), view.caption("step4_blnc_mass", false) + ": 100,00 ± 1,00")
            verify(!view.forecast.warningBox.visible)
            // The residual: 10 σ = 0.1 mm/s along A0; its range the 5 % and 95 % points of a
            // Rayleigh spread of the same mean variance, σr = 0.1/√2.
            compare(view.forecast.ranges.length, 1)
            const s = 0.1 / Math.SQRT2
            fuzzyCompare(view.forecast.ranges[0].low, s * Math.sqrt(-2 * Math.log(0.95)), 1e-4)
            fuzzyCompare(view.forecast.ranges[0].high, s * Math.sqrt(-2 * Math.log(0.05)), 1e-4)
            compare(view.forecast.rangeItems.itemAt(0).text,
                    "Ожидаемый остаток после коррекции: 0,0226–0,173 мм/с СКЗ, 0,23–1,7 % сегодняшней вибрации")

            // A1's phase uncertain by 0.1° turns A1 − A0 (1 mm/s long) sideways by 11 · 0.1°
            // in radians: the correction's angle by 1.1°. In ounces (to 0.001 oz: 100 g are
            // 3.527 oz, 1 g 0.035 oz), and the angles reckoned with the rotation: the mass's ±
            // converts, an angle's spread stays a spread (1.1°, never 358.9°).
            verify(session.setValue("step3_phase_a1_u", 0.1))
            verify(session.calculate(4))
            Units.mass = "oz"
            Units.withRotation = true
            waitForRendering(view)
            compare(lineOf(view, "step4_blnc_mass"),
                    view.caption("step4_blnc_mass", false) + ": 3,527 ± 0,035")
            verify(lineOf(view, "step4_blnc_phase").endsWith(" ± 1,1°"), lineOf(view, "step4_blnc_phase"))
        }

        function test_readingFieldShowsItsSpread() {
            const session = research(0.0512)
            const view = createView(session)
            view.pageIndex = 4 // step 3: the trial run's readings
            waitForRendering(view)
            const fields = view.pageFields
            compare(fields.count, 2)
            compare(findByName(fields.itemAt(0), "uncertainty").text, "± 0,051 " + Units.unitOf("step3_vibration_a1"))
            // An exact phase (no spread given) shows no "± 0.0°": a zero spread says nothing.
            const phase = findByName(fields.itemAt(1), "uncertainty")
            compare(phase.text, "")
            verify(!phase.visible)
        }

        // A trial run that moved the vibration by 1 mm/s, both readings uncertain by 0.15 mm/s:
        // W = −10·A0/(A1 − A0) g moves by 110 g and 100 g per mm/s of A0 and A1 (by hand), so
        // by √(16.5² + 15²) = 22.3 g, 22 % of its 100 g, and the window says so. Against a spread
        // of 0.5 mm/s the first order no longer holds: too large to estimate, said as such. A
        // steady reading takes the warning away.
        function test_warningComesAndGoes() {
            let session = research(0.15)
            verify(session.setValue("step1_vibration_a0_u", 0.15))
            verify(session.calculate(4))
            fuzzyCompare(session.values.step4_blnc_mass_u, 22.3, 0.2)
            let view = createView(session)
            verify(view.forecast.warningBox.visible)
            let text = view.forecast.warningBox.text
            verify(text.indexOf("больше 20 %") >= 0, text)
            // Each share beside what it is of: the mass's spread, and the angle's in degrees.
            verify(/\(масса ± 22 %(, угол ± \d+\.\d°)?\)/.test(text), text)
            verify(text.indexOf("более тяжёлым пробным грузом") >= 0, text)

            session = research(0.5)
            verify(Uncertainty.uncertaintyOf(session.values, "step4_blnc_mass") === undefined)
            compare(session.values.step4_blnc_mass_u_large, true)
            view = createView(session)
            verify(view.forecast.warningBox.visible)
            text = view.forecast.warningBox.text
            verify(text.indexOf("погрешность слишком велика, чтобы её оценить") >= 0, text)
            verify(text.indexOf("более тяжёлым пробным грузом") >= 0, text)
            verify(session.setValue("step3_vibration_a1_u", 0.1))
            verify(session.calculate(4))
            waitForRendering(view)
            // 10 % now.
            verify(!view.forecast.warningBox.visible)
            // The report page's summary carries the same.
            const summary = createTemporaryObject(summaryModel, stage, { values: session.values, mode: 1 })
            const rows = [].concat.apply([], summary.sections.map(function (s) { return s.rows }))
            const weight = rows.filter(function (r) { return r.key === "step4_blnc_mass" })[0]
            verify(weight.text.startsWith("100,00 ± 10,00 г, угол 180,0"), weight.text)
        }

        // The settings' uncertainty of typed readings: 5 % of 10 mm/s and 3° for a new research.
        function test_typedReadingTakesTheSettings() {
            Settings.setValue("typed_uncertainty_percent", 5)
            Settings.setValue("typed_uncertainty_degrees", 3)
            const session = Researches.create(1)
            Settings.setValue("typed_uncertainty_percent", 2)
            Settings.setValue("typed_uncertainty_degrees", 2)
            verify(session.setValue("step1_vibration_a0", 10))
            verify(session.setValue("step1_phase_a0", 40))
            fuzzyCompare(session.values.step1_vibration_a0_u, 0.5, 1e-12)
            compare(session.values.step1_phase_a0_u, 3)
        }

        // A project saved before uncertainties: every ± and the forecast stay away.
        function test_unknownShowsNone() {
            const session = Researches.open(Qt.resolvedUrl("data/uncertainty_unknown_project.json"))
            verify(session)
            verify(session.calculate(4))
            verify(Uncertainty.uncertaintyOf(session.values, "step4_blnc_mass") === undefined)
            const view = createView(session)
            const line = lineOf(view, "step4_blnc_mass")
            verify(line.length > 0)
            verify(line.indexOf("±") < 0, line)
            verify(!view.forecast.visible)
            view.pageIndex = 4
            waitForRendering(view)
            verify(!findByName(view.pageFields.itemAt(0), "uncertainty").visible)
        }
    }
}
