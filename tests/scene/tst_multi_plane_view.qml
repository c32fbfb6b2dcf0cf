import QtQuick
import Velkord
import QtTest

// The research view of the multi-plane method against a real research of the backend: its
// steps built from the layout typed on the start page, a layout out of range named, and the
// solution page's tables and its warning for the nearly dependent planes of a typed case.
// The case: three planes at three points, trial weights 10 g at 0° removed, influences chosen
// with plane 3 within a few per cent and degrees of plane 2 (0.05, 0.15, 0.10 against
// 0.052∠5°, 0.148∠3°, 0.101∠2°): its smallest singular value is far below the largest, so the
// warning must name planes 2 and 3 and not plane 1.
Item {
    id: root
    width: 1400
    height: 1000

    Item {
        id: stage
        anchors.fill: parent
    }

    readonly property var dependentCase: ({
        start_speed: 1500, start_rotor_mass: 800, start_radius_weigth: 300,
        tools_positions: 12, tools_weight_step: 5,
        step1_vibration_a0: 3.0, step1_phase_a0: 0.0, step1_vibration_b0: 2.0, step1_phase_b0: 90.0,
        step1_vibration_c0: 1.5, step1_phase_c0: 200.0, step2_input_mass: 10, step2_input_angel: 0,
        step3_vibration_a1: 5.0, step3_phase_a1: 0.0, step3_vibration_b1: 2.061553,
        step3_phase_b1: 75.963757, step3_vibration_c1: 1.313843, step3_phase_c1: 202.984401,
        step4_input_mass: 10, step4_input_angel: 0, step5_vibration_a2: 3.5, step5_phase_a2: 0.0,
        step5_vibration_b2: 2.5, step5_phase_b2: 53.130102, step5_vibration_c2: 0.656447,
        step5_phase_c2: 231.400526, step6_input_mass: 10, step6_input_angel: 0,
        step7_vibration_a3: 3.518313, step7_phase_a3: 0.738073, step7_vibration_b3: 2.549555,
        step7_phase_b3: 54.570696, step7_vibration_c3: 0.623216, step7_phase_c3: 230.05298 })

    TestCase {
        id: testCase
        name: "MultiPlaneView"
        when: windowShown

        function createView(session) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/ResearchView.qml")
            compare(component.status, Component.Ready, component.errorString())
            const view = createTemporaryObject(component, stage, { session: session, width: root.width, height: root.height })
            verify(view)
            waitForRendering(view)
            return view
        }

        function cleanup() {
            while (Researches.count > 0)
                Researches.close(Researches.at(0))
        }

        function test_layoutBuildsTheSteps() {
            const session = Researches.create(3)
            const view = createView(session)
            // 2 × 2 × 1 by default: initial, two weights and two trial runs, solution, control, report.
            compare(view.stepButtons.count, 8)
            compare(view.layoutFields.count, 3)
            verify(session.setValue("start_planes", 3))
            verify(session.setValue("start_points", 3))
            compare(view.stepButtons.count, 10)
            compare(view.pageFields.count, 6) // A, B, C amplitude and phase
            // Two speeds: the second speed's rpm is asked for, the readings double.
            verify(session.setValue("start_speeds", 2))
            compare(view.layoutFields.count, 4)
            compare(view.pageFields.count, 12)
            // More planes than points × speeds: no steps to walk.
            verify(session.setValue("start_planes", 8))
            verify(session.setValue("start_points", 1))
            compare(view.pages.length, 0)
        }

        // Several speeds: a run is measured speed by speed, and measuring one over readings typed
        // for that speed asks first; the other speed's typed readings do not.
        function test_measureOverTypedAsksPerSpeed() {
            const session = Researches.create(3)
            verify(session.setValue("start_speeds", 2))
            verify(session.setValue("start_speed", 3000))
            verify(session.setValue("start_speed_2", 2400))
            const view = createView(session)
            compare(view.runSpeeds, 2)
            verify(session.setValue("step1_vibration_a0_s2", 2.5))
            verify(view.typedReadingsOfRun(1))
            verify(!view.typedReadingsOfRun(0))
            view.requestMeasurement(1)
            verify(view.measureOverTypedDialog.opened || view.measureOverTypedDialog.visible)
            compare(view.pendingSpeed, 1)
            view.measureOverTypedDialog.close()
            // Measured at speed 2 (its frequency stored): no longer typed.
            verify(session.setValue("step1_freq_s2", 40))
            verify(!view.typedReadingsOfRun(1))
        }

        function test_solutionPageTablesAndWarning() {
            const session = Researches.create(3)
            verify(session.setValue("start_planes", 3))
            verify(session.setValue("start_points", 3))
            for (const key in root.dependentCase)
                verify(session.setValue(key, root.dependentCase[key]), key)
            const view = createView(session)
            for (let step = 1; step <= 8; ++step)
                verify(session.calculate(step), "step " + step)
            const solutionPage = view.pages.findIndex(p => !p.caption && p.step === 8)
            verify(solutionPage > 0)
            view.go(solutionPage)
            const solution = view.multiPlaneSolution
            tryVerify(() => solution.visible)
            compare(solution.matrixCells.count, 3 * 4)
            compare(solution.residualCells.count, 3 * 5)
            // Holes given: the discrete column beside the continuous one.
            compare(solution.weightCells.count, 3 * 3)
            verify(solution.warningBox.visible)
            verify(solution.warningBox.text.indexOf("Плоскости 2 и 3 почти зависимы") === 0, solution.warningBox.text)
            verify(solution.warningBox.text.indexOf("включите регуляризацию") > 0)
            // Least squares, Tikhonov and min-max side by side: the regularised weights smaller.
            compare(solution.comparison.map(c => c.method), ["lsq", "tikhonov", "minmax"])
            compare(solution.comparisonCells.count, 3 * (3 + 3))
            verify(solution.comparison[1].total < solution.comparison[0].total)
            // Regularised, the warning says so instead of asking for it.
            verify(session.setValue("step8_input_regularization", 0.05))
            verify(session.calculate(8))
            tryVerify(() => solution.warningBox.text.indexOf("Регуляризация включена") > 0, 1000, solution.warningBox.text)
        }

        readonly property var wellConditioned: ({ start_speed: 3000, start_rotor_mass: 100, start_radius_weigth: 100,
                step1_vibration_a0: 3, step1_phase_a0: 0, step1_vibration_b0: 2, step1_phase_b0: 90,
                step2_input_mass: 10, step2_input_angel: 0, step3_vibration_a1: 5, step3_phase_a1: 0,
                step3_vibration_b1: 2.0615528128, step3_phase_b1: 75.963756532, step4_input_mass: 10,
                step4_input_angel: 0, step5_vibration_a2: 3.5, step5_phase_a2: 0,
                step5_vibration_b2: 2.8284271247, step5_phase_b2: 45 })

        function test_wellConditionedHasNoWarning() {
            const session = Researches.create(3)
            for (const key in wellConditioned)
                verify(session.setValue(key, wellConditioned[key]), key)
            const view = createView(session)
            for (let step = 1; step <= 6; ++step)
                verify(session.calculate(step), "step " + step)
            view.go(view.pages.findIndex(p => !p.caption && p.step === 6))
            const solution = view.multiPlaneSolution
            tryVerify(() => solution.visible)
            verify(!solution.warningBox.visible)
            compare(solution.comparison.length, 0)
            // No holes: the continuous weights only.
            compare(solution.weightCells.count, 2 * 2)
        }

        // Each plane's holes and stock typed on the solution page: the discrete weights sit on
        // that plane's holes (numbered from its first hole in the window's convention) and come
        // from that plane's stock; each plane's drawing carries its own weights.
        function test_holesAndStockPerPlane() {
            const session = Researches.create(3)
            for (const key in wellConditioned)
                verify(session.setValue(key, wellConditioned[key]), key)
            const view = createView(session)
            for (let step = 1; step <= 6; ++step)
                verify(session.calculate(step), "step " + step)
            view.go(view.pages.findIndex(p => !p.caption && p.step === 6))
            compare(view.pageFields.count, 1 + 4 * 2)
            const solution = view.multiPlaneSolution
            tryVerify(() => solution.visible)
            // Plane 1 alone: not enough to place, and the page says what is missing.
            verify(session.setValue("step6_input_holes_1", 6))
            verify(session.setValue("step6_input_stock_mass_1", 2))
            verify(solution.perPlane)
            compare(solution.placement, null)
            verify(solution.planeHoles.complete === false)
            const plans = [{ holes: 6, first: 0, step: 2, sizes: 3 }, { holes: 4, first: 45, step: 5, sizes: 2 }]
            verify(session.setValue("step6_input_stock_sizes_1", 3))
            verify(session.setValue("step6_input_holes_2", 4))
            verify(session.setValue("step6_input_hole_angle_2", 45))
            verify(session.setValue("step6_input_stock_mass_2", 5))
            verify(session.setValue("step6_input_stock_sizes_2", 2))
            for (const withRotation of [false, true]) {
                solution.units.withRotation = withRotation
                tryVerify(() => solution.placement !== null)
                const placed = solution.placement.placed
                verify(placed.length > 0)
                for (const w of placed) {
                    const plan = plans[w.plane]
                    verify(w.hole >= 0 && w.hole < plan.holes, JSON.stringify(w))
                    const n = Math.round(w.mass / plan.step)
                    verify(n >= 1 && n <= plan.sizes && Math.abs(w.mass - n * plan.step) < 1e-9, JSON.stringify(w))
                    // Hole k is k steps from the first in the window's convention (the first
                    // hole's stored angle shown turned the other way round with the rotation).
                    const first = withRotation ? (360 - plan.first) % 360 : plan.first
                    const shown = (first + 360 * w.hole / plan.holes) % 360
                    const stored = withRotation ? (360 - shown) % 360 : shown
                    verify(Math.abs(((w.angle - stored) % 360 + 540) % 360 - 180) < 1e-6,
                           JSON.stringify(w) + " withRotation " + withRotation)
                }
                compare(solution.planeDrawings.count, 2)
                for (let j = 0; j < 2; ++j)
                    compare(solution.placedOn(j).length, placed.filter(w => w.plane === j).length)
            }
            solution.units.withRotation = false
        }
    }
}
