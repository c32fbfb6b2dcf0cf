import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest

// The trim loop in the window: after a control run the panel offers the further correction
// combined with the weight on the rotor, a stray Enter in its question changes nothing, going
// on keeps the control run and tells what to take off and what to mount, the report lists
// every control run, and the step can be taken back.
//
// The rotor by hand: v0 = 5 mm/s at 0°, the research's coefficient 0.125 mm/s per g at 0°, so
// the correction is 40 g at 180°; a control run of 1 mm/s at 0° calls for 8 g at 180° more, and
// the two make one weight of 48 g at 180°.
TestCase {
    id: testCase
    name: "TrimLoop"
    when: windowShown

    property var window: null

    function init() {
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window = null
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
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

    function currentView() {
        return window.researchView(window.selected)
    }

    function research(mode, values) {
        window.createResearch(mode)
        const session = Researches.at(window.selected)
        for (const key in values)
            verify(session.setValue(key, values[key]), key)
        return session
    }

    function scrollTo(item) {
        let flick = item.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        if (!flick)
            return
        waitForRendering(flick)
        const y = item.mapToItem(flick.contentItem, 0, 0).y
        flick.contentY = Math.max(0, Math.min(y - 20, flick.contentHeight - flick.height))
        waitForRendering(flick)
    }

    function linesOf(panel) {
        const out = []
        for (let i = 0; i < panel.lineItems.count; ++i)
            out.push(panel.lineItems.itemAt(i).text)
        return out
    }

    function onePlane(more) {
        const values = { start_speed: 3000, start_rotor_mass: 100, start_radius_weigth: 100,
                         flag_input_dci_values: true, step4_dci: 0.125, step4_dci_phase: 0,
                         step1_vibration_a0: 5, step1_phase_a0: 0 }
        for (const key in more)
            values[key] = more[key]
        const session = research(WorkflowTable.SinglePlanePhase, values)
        verify(session.calculate(4))
        verify(session.setValue("step5_vibration_result", 1))
        verify(session.setValue("step5_phase_result", 0))
        verify(session.calculate(5))
        const view = currentView()
        view.go(view.controlPageIndex)
        waitForRendering(view)
        return session
    }

    function test_goOnAndBack() {
        const session = onePlane({})
        const view = currentView()
        const panel = view.trimLoop
        verify(panel.visible)
        compare(linesOf(panel), ["На роторе: 40,00 г на отметке 180,0°.",
                                 "Дополнительная коррекция: 8,00 г на отметке 180,0°.",
                                 "Вместо прежнего груза установите один груз 48,00 г на отметке 180,0°."])

        // The question has the safe answer in focus: Enter keeps everything as it was.
        scrollTo(panel.goOnButton)
        mouseClick(panel.goOnButton)
        let dialog = panel.confirmDialog
        tryCompare(dialog, "opened", true)
        verify(dialog.rejectButton.activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => panel.confirmDialog === null)
        compare(session.values["trim_steps"], undefined)
        compare(session.values["step5_vibration_result"], 1)

        mouseClick(panel.goOnButton)
        dialog = panel.confirmDialog
        tryCompare(dialog, "opened", true)
        mouseClick(dialog.acceptButton)
        tryVerify(() => panel.confirmDialog === null)
        compare(session.values["trim_steps"].length, 1)
        compare(session.values["step4_input_mass"], 48)
        compare(session.values["step5_vibration_result"], undefined)
        compare(view.pageIndex, view.controlPageIndex)
        compare(view.runGuide.guidance.heading, "Доводка: контрольный пуск 2 с заменёнными грузами")
        const guide = view.runGuide.guidance.lines.join("\n")
        verify(guide.indexOf("Снимите корректирующий груз контрольного пуска 1 (40,00 г на отметке 180,0°).") >= 0, guide)
        verify(guide.indexOf("Установите вместо него: 48,00 г на отметке 180,0°.") >= 0, guide)
        compare(linesOf(panel), ["Проведено контрольных пусков: 1 (все в отчёте)."])

        // The second control run: 0.2 mm/s (a fifth of the first), then the report lists both.
        verify(session.setValue("step5_vibration_result", 0.2))
        verify(session.setValue("step5_phase_result", 0))
        view.next()
        verify(view.page.report)
        waitForRendering(view)
        const titles = []
        for (const section of view.reportSummary.sections)
            titles.push(section.title)
        compare(titles.slice(-2), ["Доводка: контрольные пуски", "Контрольный пуск 2"])
        const trim = view.reportSummary.sections[titles.length - 2].rows.map(r => r.caption + ": " + r.text)
        compare(trim[0], "Контрольный пуск 1: на роторе: 40,00 г, 180,0°")
        verify(trim.indexOf("Контрольный пуск 1: остаточный дисбаланс: 800,0 г·мм") >= 0, trim.join("\n"))
        compare(trim[trim.length - 1], "Контрольный пуск 2: на роторе (прежние грузы и дополнительная коррекция вместе): 48,00 г, 180,0°")
        verify(view.trimLoop.visible)

        // Taken back: the first control run and its weight as they were.
        scrollTo(view.trimLoop.undoButton)
        mouseClick(view.trimLoop.undoButton)
        dialog = view.trimLoop.undoDialog
        tryCompare(dialog, "opened", true)
        mouseClick(dialog.acceptButton)
        tryVerify(() => view.trimLoop.undoDialog === null)
        compare(session.values["trim_steps"].length, 0)
        compare(session.values["step4_input_mass"], undefined)
        compare(session.values["step5_vibration_result"], 1)
        compare(session.values["step5_blnc_mass"], 8)
    }

    // With the rotor's places set in the toolkit (8 places from 10°), 48 g at 180° lies between
    // place 4 (145°) and place 5 (190°): by the law of sines 48·sin 10°/sin 45° = 11.79 g and
    // 48·sin 35°/sin 45° = 38.94 g, which the next control run's instruction names.
    function test_splitOntoPlaces() {
        const session = onePlane({ tools_positions: 8, tools_first_angle: 10 })
        const panel = currentView().trimLoop
        compare(linesOf(panel)[2], "Вместо прежних грузов установите: место 4 (145,0°) — 11,79 г; место 5 (190,0°) — 38,94 г (вместе 48,00 г на отметке 180,0°).")
        panel.goOn()
        const guide = currentView().runGuide.guidance.lines.join("\n")
        verify(guide.indexOf("Установите вместо него: место 4 (145,0°) — 11,79 г; место 5 (190,0°) — 38,94 г.") >= 0, guide)
        compare(session.values["step4_input_mass"], 48)
    }

    // With the weights at hand listed, the combined 48 g at 180° is made of them: places 4
    // (145°) and 5 (190°) need 11.79 g and 38.94 g (above); from 20, 10, 10, 5, 2, 1 the
    // closest, by enumerating all 3⁶ choices, is 10 on place 4 and 20 + 10 + 5 + 2 + 1 = 38 on
    // place 5 (2.54 g left; 12 and 36 would leave 2.79 g).
    function test_fromStock() {
        const session = onePlane({ tools_positions: 8, tools_first_angle: 10, tools_stock: "20; 10; 10; 5; 2; 1" })
        const panel = currentView().trimLoop
        const made = Tools.splitFromStock(48, 180, 8, 10, [20, 10, 10, 5, 2, 1], 0, "г")
        const text = made.places.map(p => "место " + p.position + " (" + p.angle.toFixed(1) + "°) — "
                                     + p.pieces.join(" + ") + " = " + p.mass.toFixed(2) + " г").join("; ")
        compare(text, "место 4 (145.0°) — 10 = 10.00 г; место 5 (190.0°) — 20 + 10 + 5 + 2 + 1 = 38.00 г")
        fuzzyCompare(made.leftMass, 2.537027433, 1e-8)
        verify(linesOf(panel)[2].indexOf("место 4 (145,0°) — 10,00 г; место 5 (190,0°) — 20 + 10 + 5 + 2 + 1 = 38,00 г") >= 0, linesOf(panel)[2])
        panel.goOn()
        // What is mounted is what the pieces make, not the exact 48 g.
        const mounted = made.places.reduce((sum, p) => [sum[0] + p.mass * Math.cos(p.angle * Math.PI / 180),
                                                        sum[1] + p.mass * Math.sin(p.angle * Math.PI / 180)], [0, 0])
        fuzzyCompare(session.values["step4_input_mass"], Math.hypot(mounted[0], mounted[1]), 1e-9)
    }

    // Two planes: each plane's weight and further correction combined on its own.
    function test_twoPlanes() {
        const session = research(WorkflowTable.DualPlanePhase, {
            start_speed: 3000, start_rotor_mass: 100, start_radius_weigth: 100, flag_input_dci_values: true,
            step6_dci_a1: 0.1, step6_dci_phase_a1: 0, step6_dci_b1: 0, step6_dci_phase_b1: 0,
            step6_dci_a2: 0, step6_dci_phase_a2: 0, step6_dci_b2: 0.1, step6_dci_phase_b2: 0,
            step1_vibration_a0: 3, step1_phase_a0: 0, step1_vibration_b0: 2, step1_phase_b0: 90 })
        verify(session.calculate(6))
        verify(session.setValue("step7_vibration_a_result", 0.5))
        verify(session.setValue("step7_phase_a_result", 0))
        verify(session.setValue("step7_vibration_b_result", 0.4))
        verify(session.setValue("step7_phase_b_result", 90))
        verify(session.calculate(7))
        const view = currentView()
        view.go(view.controlPageIndex)
        // Plane 1: 30 g at 180° on, 5 g at 180° more; plane 2: 20 g at 270° on, 4 g more.
        compare(linesOf(view.trimLoop).slice(2), [
            "Вместо прежнего груза в плоскости 1 установите один груз 35,00 г на отметке 180,0°.",
            "Вместо прежнего груза в плоскости 2 установите один груз 24,00 г на отметке 270,0°."])
        view.trimLoop.goOn()
        const guide = view.runGuide.guidance.lines.join("\n")
        verify(guide.indexOf("(плоскость 1: 30,00 г на отметке 180,0°; плоскость 2: 20,00 г на отметке 270,0°)") >= 0, guide)
        verify(guide.indexOf("Установите в плоскости 2: 24,00 г на отметке 270,0°.") >= 0, guide)
    }
}
