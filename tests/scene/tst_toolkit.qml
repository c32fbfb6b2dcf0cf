import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest
import "qrc:/qt/qml/Velkord/Toolkit.js" as Toolkit

// The engineer's toolkit in the window: units chosen in their dialog and shown on every page of
// each method, the angle convention, zones beside readings, the trial-weight warning and the
// split drawn on the rotor. Expected numbers are worked by hand in the comments.
TestCase {
    id: testCase
    name: "Toolkit"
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
        // The settings store outlives this file; the next ones expect the research's own units.
        Units.vibration = "mm/s rms"
        Units.mass = "g"
        Units.length = "mm"
        Units.withRotation = false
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

    function overlay() {
        return window.contentItem.T.Overlay.overlay
    }

    // Every numeric field under an item.
    function numericFields(item, found) {
        found = found || []
        if (!item.visible)
            return found
        if (item.fieldKey !== undefined && item.input !== undefined)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            numericFields(item.children[i], found)
        return found
    }

    function research(mode, values) {
        window.createResearch(mode)
        const session = Researches.at(window.selected)
        for (const key in values)
            verify(session.setValue(key, values[key]), key)
        return session
    }

    function currentView() {
        return window.researchView(window.selected)
    }

    // Picks an entry of a combo box of the scene with the mouse.
    function choose(box, text) {
        scrollTo(box)
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        const entry = findText(box.popup.contentItem, text)
        verify(entry, "no entry " + text)
        mouseClick(entry)
        tryCompare(box.popup, "visible", false)
    }

    // Scrolls the page that holds an item so that the item is in view.
    function scrollTo(item) {
        let flick = item.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        if (!flick)
            return
        // Layouts settle their sizes when a frame is drawn.
        waitForRendering(flick)
        const y = item.mapToItem(flick.contentItem, 0, 0).y
        flick.contentY = Math.max(0, Math.min(y - 20, flick.contentHeight - flick.height))
        waitForRendering(flick)
    }

    function typeInto(field, text) {
        scrollTo(field)
        mouseClick(field.input)
        if (!field.input.activeFocus) {
            // A click right after the page scrolled can go to the flickable; the second lands.
            wait(50)
            mouseClick(field.input)
        }
        verify(field.input.activeFocus, field.fieldKey + " took no focus")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
        keyClick(Qt.Key_Return)
    }

    // Whole inches, ounces and pounds, so that every shown value is worked at sight: 25.4 mm is
    // 1 in; 28.349523125 g is 1 oz; 45.359237 kg is 100 lb; 25.4 mm/s RMS is 1 in/s RMS.
    readonly property var imperial: ({
        start_speed: 1500, start_radius_weigth: 25.4, start_rotor_mass: 45.359237,
        step1_vibration_a0: 25.4, step1_phase_a0: 0, step1_vibration_b0: 25.4, step1_phase_b0: 90,
        step2_input_mass: 28.349523125, step2_input_angel: 0,
        step3_vibration_a1: 50.8, step3_phase_a1: 90, step3_vibration_b1: 25.4, step3_phase_b1: 0,
        step4_vibration_a2: 12.7, step5_vibration_a3: 38.1,
        step4_input_mass: 28.349523125, step4_input_phase: 0,
        step5_vibration_a2: 38.1, step5_phase_a2: 0, step5_vibration_b2: 50.8, step5_phase_b2: 45,
        step5_vibration_result: 2.54, step5_phase_result: 0,
        step6_input_mass_1: 28.349523125, step6_input_angel_1: 0,
        step6_input_mass_2: 28.349523125, step6_input_angel_2: 0,
        step7_vibration_result: 2.54,
        step7_vibration_a_result: 2.54, step7_phase_a_result: 0,
        step7_vibration_b_result: 2.54, step7_phase_b_result: 90
    })
    readonly property var handShown: ({
        start_radius_weigth: "1", start_rotor_mass: "100", step1_vibration_a0: "1",
        step2_input_mass: "1", step3_vibration_a1: "2", step4_input_mass: "1"
    })

    function test_unitsOnEveryPage_data() {
        return [{ tag: "mode 0", mode: 0 }, { tag: "mode 1", mode: 1 }, { tag: "mode 2", mode: 2 }]
    }

    function test_unitsOnEveryPage(data) {
        // Chosen in the dialog as the operator does it.
        mouseClick(findText(window.header, "Единицы"))
        tryCompare(window.unitsDialog, "opened", true)
        choose(findName(window.unitsDialog.contentItem, "units_vibration"), "дюйм/с СКЗ")
        choose(findName(window.unitsDialog.contentItem, "units_mass"), "унц")
        choose(findName(window.unitsDialog.contentItem, "units_length"), "дюйм")
        mouseClick(findText(window.unitsDialog.footer, "Закрыть"))
        tryCompare(window.unitsDialog, "visible", false)
        compare([Units.vibration, Units.mass, Units.length], ["in/s rms", "oz", "in"])

        const session = research(data.mode, imperial)
        for (let step = 1; step <= 8; ++step)
            session.calculate(step)
        const view = currentView()
        const before = JSON.stringify(session.values)
        for (let page = 0; page < view.pages.length; ++page) {
            view.go(page)
            compare(view.pageIndex, page)
            const fields = numericFields(view)
            verify(fields.length > 0)
            for (const field of fields) {
                const unit = Units.unitOf(field.fieldKey)
                if (unit.length > 0)
                    verify(field.caption.indexOf(", " + unit) >= 0, "page " + page + ": " + field.caption)
                verify(field.caption.indexOf(", г") < 0 && field.caption.indexOf(", мм") < 0, field.caption)
                if (handShown[field.fieldKey] !== undefined)
                    compare(field.input.text, handShown[field.fieldKey], "page " + page + ": " + field.fieldKey)
            }
            for (let i = 0; i < view.resultLineItems.count; ++i) {
                const line = view.resultLineItems.itemAt(i)
                const unit = Units.unitOf(line.modelData.key)
                if (unit.length > 0)
                    verify(line.text.indexOf(", " + unit) >= 0, "page " + page + ": " + line.text)
            }
            for (const vector of view.polarPlot.visible ? view.polarPlot.vectors : [])
                verify(vector.label.indexOf(", " + Units.unitOf(vector.key)) >= 0, vector.label)
        }
        // Shown, never stored: the research keeps its own units.
        compare(JSON.stringify(session.values), before)

        // A value typed in inches is stored in millimetres: 2 in = 50.8 mm.
        view.go(0)
        const radius = numericFields(view).find(f => f.fieldKey === "start_radius_weigth")
        typeInto(radius, "2")
        compare(session.values["start_radius_weigth"], 50.8)

        // A typed value converted shows 6 significant digits: 100 mm = 3.937007874 in.
        radius.input.focus = false
        session.setValue("start_radius_weigth", 100)
        tryCompare(radius.input, "text", "3,93701")
        compare(session.values["start_radius_weigth"], 100)
    }

    function test_angleConvention() {
        Units.withRotation = true
        // Four runs: the weight's second place, 120° against the rotation, is 240° with it.
        research(0, imperial)
        let view = currentView()
        view.go(3)
        compare(view.trialGuide.heading.text, "Установите пробный груз на отметку 240°")
        verify(view.trialGuide.body.text.indexOf("с отметки 0° на отметку 240°") >= 0, view.trialGuide.body.text)
        compare(view.subPageButtons.itemAt(1).text, "А2 · 240°")
        compare(view.polarPlot.amplitudeCircles.filter(c => c.run > 0).map(c => c.angle), [0, 240])
        view.go(4)
        verify(view.trialGuide.body.text.indexOf("с отметки 240° на отметку 120°") >= 0, view.trialGuide.body.text)

        // One plane: a trial angle typed as 30° with the rotation is 330° against it.
        const session = research(1, { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50 })
        view = currentView()
        view.go(2)
        const angle = numericFields(view).find(f => f.fieldKey === "step2_input_angel")
        typeInto(angle, "30")
        compare(session.values["step2_input_angel"], 330)
        compare(angle.input.text, "30")
        // The trial run's guide says the same: 30° with the rotation, in the chosen mass unit.
        verify(session.setValue("step2_input_mass", 28.349523125))
        Units.mass = "oz"
        view.go(view.pages.findIndex(p => p.operation === 3))
        compare(view.page.operation, 3)
        verify(view.runGuidance.lines[0].indexOf("1,000 унц на отметке 30,0°") >= 0, view.runGuidance.lines[0])
        Units.mass = "g"
        // The plots follow: a phase of 90° against is drawn at 270°.
        verify(session.setValue("step1_vibration_a0", 2))
        verify(session.setValue("step1_phase_a0", 90))
        view.go(1)
        compare(view.polarPlot.vectors[0].phase, 270)
        Units.withRotation = false
        compare(view.polarPlot.vectors[0].phase, 90)
    }

    function test_zonesAndMachineClass() {
        const session = research(1, { step1_vibration_a0: 2 })
        const view = currentView()
        const reading = () => numericFields(view).find(f => f.fieldKey === "step1_vibration_a0")
        // Group 2 on a rigid foundation until chosen: 2 mm/s lies between 1.4 and 2.8, zone B.
        verify(reading().caption.endsWith("  ·  зона B"), reading().caption)
        compare(view.machineClass.groupBox.currentIndex, 1)
        compare(view.machineClass.foundationBox.currentIndex, 0)
        // Flexible: A up to 2.3 mm/s.
        choose(view.machineClass.foundationBox, "Податливый")
        compare(session.values["start_foundation"], 1)
        verify(reading().caption.endsWith("  ·  зона A"), reading().caption)
        // Group 1 rigid: A up to 2.3 as well; at 5 mm/s (4.5 to 7.1) zone C.
        choose(view.machineClass.foundationBox, "Жёсткий")
        choose(view.machineClass.groupBox, "Группа 1: свыше 300 кВт")
        compare(session.values["start_machine_group"], 1)
        verify(session.setValue("step1_vibration_a0", 5))
        verify(reading().caption.endsWith("  ·  зона C"), reading().caption)
        let line = null
        for (let i = 0; i < view.resultLineItems.count; ++i) {
            if (view.resultLineItems.itemAt(i).modelData.key === "step1_vibration_a0")
                line = view.resultLineItems.itemAt(i)
        }
        verify(line, "no result line of A0")
        verify(line.text.endsWith("  ·  зона C"), line.text)
    }

    function test_trialWarning_data() {
        return [
            // 10 → 11 mm/s is 10 %, 0° → 10°: too little; 40° is enough.
            { tag: "one plane", mode: 1, page: 4,
              small: { step1_vibration_a0: 10, step1_phase_a0: 0, step3_vibration_a1: 11, step3_phase_a1: 10 },
              enough: { step3_phase_a1: 40 } },
            // Both sensors moved little; then sensor B by 50 %.
            { tag: "two planes, first", mode: 2, page: 4,
              small: { step1_vibration_a0: 10, step1_phase_a0: 0, step1_vibration_b0: 10, step1_phase_b0: 0,
                       step3_vibration_a1: 11, step3_phase_a1: 0, step3_vibration_b1: 9, step3_phase_b1: 0 },
              enough: { step3_vibration_b1: 15 } },
            { tag: "two planes, second", mode: 2, page: 8,
              small: { step1_vibration_a0: 10, step1_phase_a0: 0, step1_vibration_b0: 10, step1_phase_b0: 0,
                       step5_vibration_a2: 10, step5_phase_a2: 20, step5_vibration_b2: 10, step5_phase_b2: 340 },
              enough: { step5_phase_a2: 30 } },
            // Four runs, amplitudes only: 10 → 12 mm/s is 20 %; 7 mm/s is 30 % less.
            { tag: "four runs", mode: 0, page: 2,
              small: { step1_vibration_a0: 10, step3_vibration_a1: 12 }, enough: { step3_vibration_a1: 7 } }
        ]
    }

    function test_trialWarning(data) {
        const session = research(data.mode, {})
        const view = currentView()
        view.go(data.page)
        verify(!view.trialWarning.visible)
        for (const key in data.small)
            verify(session.setValue(key, data.small[key]))
        verify(view.trialWarning.visible)
        verify(view.trialWarning.text.indexOf(data.mode === 0 ? "увеличьте массу" : "большей массы или на другой угол") >= 0)
        for (const key in data.enough)
            verify(session.setValue(key, data.enough[key]))
        verify(!view.trialWarning.visible)
    }

    function test_splitDrawn() {
        // The worked one-plane example: V0 10 mm/s at 0°, 10 g at 0° gives 10 mm/s at 90°, so
        // the correction is 5√2 = 7.07 g at 45°. On six places from 0°: between place 1 (0°)
        // and place 2 (60°), 5√2·sin 15°/sin 60° = 2.11 g and 5√2·sin 45°/sin 60° = 10/√3 = 5.77 g.
        const session = research(1, { start_speed: 3000, start_radius_weigth: 100, start_rotor_mass: 100,
                                      step1_vibration_a0: 10, step1_phase_a0: 0, step2_input_mass: 10,
                                      step2_input_angel: 0, step3_vibration_a1: 10, step3_phase_a1: 90 })
        verify(session.calculate(4))
        const view = currentView()
        view.go(6)
        const kit = view.toolkit
        verify(kit.visible)
        compare(kit.toolButtons.count, 5) // no static and couple part in one plane
        verify(!kit.computeButton.enabled)
        const fields = numericFields(kit)
        typeInto(fields.find(f => f.fieldKey === "tools_positions"), "6")
        typeInto(fields.find(f => f.fieldKey === "tools_first_angle"), "0")
        verify(kit.computeButton.enabled, JSON.stringify([session.values["tools_positions"], session.values["tools_first_angle"], fields.map(f => f.fieldKey), fields.map(f => f.input.activeFocus)]))
        scrollTo(kit.computeButton)
        mouseClick(kit.computeButton)
        const lines = []
        for (let i = 0; i < kit.resultLines.count; ++i)
            lines.push(kit.resultLines.itemAt(i).text)
        compare(lines, ["Место 1 (0,0°): 2,11 г", "Место 2 (60,0°): 5,77 г", "Вместе: 7,07 г под 45,0°",
                        "Так и установить: указание контрольного пуска обновлено."])

        // Drawn: six places, the two weights on places 1 and 2, in the weights' colour.
        const drawing = kit.drawing
        verify(drawing.visible)
        compare(drawing.geometry.holes.length, 6)
        compare(drawing.geometry.holes.filter(h => h.used).map(h => h.position), [1, 2])
        // The whole window, whose root item sits at its origin (grabImage crops by the item's
        // place in its parent).
        scrollTo(drawing)
        waitForRendering(drawing)
        const rootItem = window.contentItem.Window.contentItem
        const image = grabImage(rootItem)
        for (const w of drawing.geometry.weights) {
            const at = drawing.mapToItem(rootItem, w.x, w.y)
            const pixel = image.pixel(Math.round(at.x), Math.round(at.y))
            compare(Qt.colorEqual(pixel, Theme.placeMark), true, "weight at " + w.x + ", " + w.y + " is " + pixel)
        }

        // With the rotation the same correction is at 315°: places 6 (300°) and 1 (0°).
        Units.withRotation = true
        compare(kit.resultLines.count, 0)
        scrollTo(kit.computeButton)
        mouseClick(kit.computeButton)
        compare(kit.resultLines.itemAt(0).text, "Место 6 (300,0°): 5,77 г")
        compare(kit.resultLines.itemAt(1).text, "Место 1 (0,0°): 2,11 г")
    }

    function test_toolsOfTwoPlanes() {
        // The worked two-plane example: both corrections (20/3)√5 = 14.91 g, at 153.43° and
        // 296.57°. Static part: half their sum; couple part: half their difference.
        const session = research(2, { start_speed: 3000, start_radius_weigth: 100, start_rotor_mass: 100,
            step1_vibration_a0: 10, step1_phase_a0: 0, step1_vibration_b0: 10, step1_phase_b0: 90,
            step2_input_mass: 10, step2_input_angel: 0, step4_input_mass: 10, step4_input_phase: 0,
            step3_vibration_a1: 20, step3_phase_a1: 0, step3_vibration_b1: 5 * Math.sqrt(5),
            step3_phase_b1: Math.atan(2) * 180 / Math.PI, step5_vibration_a2: 15, step5_phase_a2: 0,
            step5_vibration_b2: 10 * Math.SQRT2, step5_phase_b2: 45 })
        verify(session.calculate(6))
        const view = currentView()
        view.go(10)
        const kit = view.toolkit
        compare(kit.choiceBox.model, ["Плоскость 1", "Плоскость 2"])
        compare(kit.toolButtons.count, 6)
        scrollTo(kit)
        mouseClick(kit.toolButtons.itemAt(4))
        scrollTo(kit.computeButton)
        mouseClick(kit.computeButton)
        // W1 = (20/3)√5·(cos 153.43°, sin 153.43°) = (−40/3, 20/3), W2 = (20/3, −40/3):
        // S = (−10/3, −10/3) = 4.71 g at 225°, C = (−10, 10) = 14.14 g at 135°.
        compare(kit.resultLines.itemAt(0).text, "Статическая часть: 4,71 г под 225,0° в каждой плоскости")
        compare(kit.resultLines.itemAt(1).text, "Моментная часть: 14,14 г под 135,0° в плоскости 1 и под 315,0° в плоскости 2")
        // Round plane 2 to 5 g weights: 15 g, 0.09 g too much, so what is left points the other way.
        scrollTo(kit)
        choose(kit.choiceBox, "Плоскость 2")
        mouseClick(kit.toolButtons.itemAt(3))
        typeInto(numericFields(kit).find(f => f.fieldKey === "tools_weight_step"), "5")
        scrollTo(kit.computeButton)
        mouseClick(kit.computeButton)
        compare(kit.resultLines.itemAt(0).text, "Установите 15,00 г под 296,6°")
        compare(kit.resultLines.itemAt(1).text, "Остаётся 0,09 г под 116,6°")
    }

    function test_numberText() {
        compare(Toolkit.numberText(5), "5")
        compare(Toolkit.numberText(0.25), "0,25")
        compare(Toolkit.numberText(10 / 25.4), "0,3937007874")
        compare(Toolkit.numberText(undefined), "")
    }

    TextMetrics {
        id: labelMetrics
        font.family: "sans-serif"
        font.pixelSize: 16
        font.bold: true
    }

    FontMetrics {
        id: labelFontMetrics
        font: labelMetrics.font
    }

    // The weights' labels on the rotor drawing stand clear of everything else drawn: of each
    // other, the correction's arrow, the rotation mark, the hub and the weights, inside the rim,
    // for splits onto few and many places, a correction on a place and between two, in grams and
    // in ounces, in both angle conventions. The label's room is measured from the text itself.
    function test_splitLabelsStandClear_data() {
        return [
            { tag: "8 places from 10°, 4.47 g at 63.4°", positions: 8, first: 10, mass: 4.47, angle: 63.4 },
            { tag: "6 places, on place 2", positions: 6, first: 0, mass: 7.07, angle: 60 },
            { tag: "24 places, close neighbours", positions: 24, first: 0, mass: 123.45, angle: 187 },
            { tag: "3 places, far apart", positions: 3, first: 0, mass: 25, angle: 200 },
            { tag: "36 places, ounces", positions: 36, first: 5, mass: 0.158, angle: 296.6, unit: "oz" },
            { tag: "8 places, with rotation", positions: 8, first: 10, mass: 4.47, angle: 296.6, withRotation: true },
            { tag: "12 places up, with rotation", positions: 12, first: 0, mass: 1234.5, angle: 3, withRotation: true }
        ]
    }

    function test_splitLabelsStandClear(data) {
        const places = Tools.split(data.mass, data.angle, data.positions, data.first)
        verify(places.length >= 1)
        // Ounces to 0.001 oz: labels as long as the drawing shows them.
        Units.mass = data.unit || "g"
        const width = 380, height = 340
        const g = Toolkit.rotorGeometry(width, height, data.positions, data.first, places, data.angle,
                                        !!data.withRotation, Units.unitText(Units.mass),
                                        text => { labelMetrics.text = text; return labelMetrics.advanceWidth })
        compare(g.weights.length, places.length)
        const boxes = g.weights.map(w => {
            labelMetrics.text = w.label
            // Text drawn centred on labelX, its baseline at labelY.
            return { x0: w.labelX - labelMetrics.advanceWidth / 2, x1: w.labelX + labelMetrics.advanceWidth / 2,
                     y0: w.labelY - labelFontMetrics.ascent, y1: w.labelY + labelFontMetrics.descent }
        })
        const hit = (b, p, margin) => p.x >= b.x0 - margin && p.x <= b.x1 + margin && p.y >= b.y0 - margin && p.y <= b.y1 + margin
        const arrow = Array.from({ length: 41 }, (_, i) => ({ x: g.cx + (g.arrow.x - g.cx) * i / 40, y: g.cy + (g.arrow.y - g.cy) * i / 40 }))
        for (let i = 0; i < boxes.length; ++i) {
            const b = boxes[i]
            const name = g.weights[i].label + " at place " + places[i].position
            verify(g.weights[i].label.endsWith(data.unit ? " унц" : " г"), name)
            for (const c of [[b.x0, b.y0], [b.x1, b.y0], [b.x0, b.y1], [b.x1, b.y1]])
                verify(Math.hypot(c[0] - g.cx, c[1] - g.cy) < g.radius, name + " crosses the rim")
            for (const p of arrow)
                verify(!hit(b, p, 1), name + " covers the correction's arrow")
            for (const p of g.rotation.points.concat(g.rotation.head))
                verify(!hit(b, p, 1), name + " covers the rotation mark")
            verify(!hit(b, { x: g.cx, y: g.cy }, 8), name + " covers the hub")
            for (const w of g.weights)
                verify(!hit(b, w, 12), name + " covers a weight")
            for (let j = 0; j < i; ++j) {
                const o = boxes[j]
                verify(b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0, name + " covers " + g.weights[j].label)
            }
        }
    }
}
