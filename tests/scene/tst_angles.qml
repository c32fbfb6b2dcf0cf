import QtQuick
import Velkord
import QtTest
import "qrc:/qt/qml/Velkord/PlotGeometry.js" as Geometry
import "qrc:/qt/qml/Velkord/Toolkit.js" as Toolkit
import "qrc:/qt/qml/Velkord/Workflow.js" as Workflow

// Every drawing of the window places a weight or a vector where it lies on the rotor, in both
// angle conventions. Read back from each drawing's own geometry: the rotor turns the way its
// rotation mark points; a stored angle is counted from 0° (up) against the rotation; the
// convention "against the rotation" labels it as it is, "with the rotation" labels an angle a
// as 360° − a (the same place counted the other way round).
TestCase {
    id: testCase
    name: "Angles"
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
        Units.withRotation = false
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
    }

    // Clockwise angle of a point about a centre from the top, on the canvas (y down).
    function clockwise(cx, cy, p) {
        const a = Math.atan2(p.x - cx, cy - p.y) * 180 / Math.PI
        return a < 0 ? a + 360 : a
    }

    function turn(from, to) {
        return ((to - from + 540) % 360) - 180
    }

    // The angle against the rotation of a point, from the drawing's rotation mark: against
    // a counterclockwise rotation is clockwise, and the other way round.
    function againstRotation(cx, cy, mark, p) {
        const points = mark.points
        compare(mark.head[1], points[points.length - 1], "the arrow head ends the rotation mark")
        const sense = turn(clockwise(cx, cy, points[0]), clockwise(cx, cy, points[points.length - 1]))
        verify(Math.abs(sense) > 10, "the rotation mark shows no direction")
        const c = clockwise(cx, cy, p)
        return sense < 0 ? c : (360 - c) % 360
    }

    function same(angle, expected, message) {
        verify(Math.abs(turn(angle, expected)) < 0.01, message + ": " + angle + "° instead of " + expected + "°")
    }

    // The label of a stored angle in the convention, by its definition.
    function label(stored, withRotation) {
        return withRotation ? (360 - stored) % 360 : stored
    }

    function research(mode, values) {
        window.createResearch(mode)
        const session = window.currentSession
        for (const key in values)
            verify(session.setValue(key, values[key]), key)
        waitForRendering(window.contentItem)
        return session
    }

    function test_drawings_data() {
        return [{ tag: "against the rotation", withRotation: false },
                { tag: "with the rotation", withRotation: true }]
    }

    function test_drawings(data) {
        Units.withRotation = data.withRotation

        // The four-run method: the trial weight's guide, the construction's circles, F1.
        research(0, { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50,
                      step1_vibration_a0: 4, step2_input_mass: 5, step3_vibration_a1: 3,
                      step4_vibration_a2: 5, step5_vibration_a3: 6 })
        let view = window.currentView()
        for (const stored of [0, 120, 240]) {
            view.go(view.pages.findIndex(p => p.trialAngle === stored))
            const guide = view.trialGuide
            verify(guide.visible)
            const d = Geometry.trialDiagram(guide.canvas.width, guide.canvas.height, guide.angle, guide.withRotation)
            const dot = d.dots.find(x => x.radius === 15)
            verify(dot, "no position stands out")
            same(againstRotation(d.cx, d.cy, d.rotation, dot), stored, "trial weight " + stored)
            compare(dot.label, label(stored, data.withRotation) + "°")
            compare(guide.heading.text, "Установите пробный груз на отметку " + label(stored, data.withRotation) + "°")
        }
        const help = Workflow.helpFor(0, view.pages.findIndex(p => p.trialAngle === 120), false, a => Units.shownAngle(a))
        verify(help.text.indexOf("на " + label(120, data.withRotation) + "° (А2)") >= 0, help.text)

        view.go(view.pages.findIndex(p => !!p.graph && (p.plotKeys || []).indexOf("step5_vibration_a3") >= 0))
        const plot = view.polarPlot
        verify(plot.visible)
        const grid = Geometry.polarGrid(plot.canvas.width, plot.canvas.height, plot.scale, plot.unit, plot.mirrored)
        const shapes = Geometry.circleShapes(plot.amplitudeCircles, grid, plot.scale.outer)
        compare(shapes.length, 4)
        for (let run = 1; run <= 3; ++run) {
            const stored = (run - 1) * 120
            const circle = shapes.find(c => c.run === run)
            same(againstRotation(grid.cx, grid.cy, grid.rotation, circle), stored, "circle of A" + run)
            compare(circle.label, label(stored, data.withRotation) + "°")
        }

        // One plane with phase: the vectors and the rotor drawing of the split.
        const onePlane = research(1, { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50,
                                       step1_vibration_a0: 4, step1_phase_a0: 20,
                                       step2_input_mass: 10, step2_input_angel: 30,
                                       step3_vibration_a1: 6.403124237, step3_phase_a1: 71.340191746 })
        view = window.currentView()
        verify(onePlane.calculate(4))
        const graphPage = view.pages.findIndex(p => !!p.graph && Workflow.plotKeysOf(p).indexOf("step3_vibration_a1") >= 0)
        verify(graphPage >= 0)
        view.go(graphPage)
        waitForRendering(window.contentItem)
        checkVectors(view, onePlane, data.withRotation)

        // The correction drawn on the rotor with its split onto 8 places from the first at 10°.
        view.go(view.pages.findIndex(p => (p.keys || []).indexOf("step4_blnc_mass") >= 0))
        const kit = view.toolkit
        verify(kit.visible)
        verify(onePlane.setValue("tools_positions", 8))
        verify(onePlane.setValue("tools_first_angle", 10))
        kit.tool = "split"
        kit.compute()
        verify(kit.result && kit.result.places.length === 2)
        const g = kit.drawing.geometry
        const correction = onePlane.values.step4_blnc_phase
        same(againstRotation(g.cx, g.cy, g.rotation, g.arrow), correction, "the correction's direction")
        for (let i = 0; i < g.weights.length; ++i) {
            const place = kit.result.places[i]
            // The split names its places in the convention; on the rotor they stand here.
            const stored = label(place.angle, data.withRotation)
            same(againstRotation(g.cx, g.cy, g.rotation, g.weights[i]), stored, "split weight at place " + place.position)
        }
        const first = g.holes[0]
        same(againstRotation(g.cx, g.cy, g.rotation, first), 10, "the first place, stored at 10°")

        // Two planes: the vectors of both points.
        const twoPlanes = research(2, { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50,
                                        step1_vibration_a0: 4, step1_phase_a0: 20,
                                        step1_vibration_b0: 3, step1_phase_b0: 110 })
        view = window.currentView()
        view.go(view.pages.findIndex(p => !!p.graph && Workflow.plotKeysOf(p).indexOf("step1_vibration_b0") >= 0))
        waitForRendering(window.contentItem)
        checkVectors(view, twoPlanes, data.withRotation)
    }

    // Each vector of the page's plot where its stored phase lies, labelled in the convention.
    function checkVectors(view, session, withRotation) {
        const plot = view.polarPlot
        verify(plot.visible)
        compare(plot.mirrored, withRotation)
        const grid = Geometry.polarGrid(plot.canvas.width, plot.canvas.height, plot.scale, plot.unit, plot.mirrored)
        const ends = Geometry.vectorShapes(plot.vectors, grid, plot.scale.outer, plot.mirrored)
        verify(ends.length > 0)
        for (let i = 0; i < ends.length; ++i) {
            const key = plot.vectors[i].key
            const stored = session.values[Geometry.phaseKeyOf(key)]
            verify(typeof stored === "number", key)
            same(againstRotation(grid.cx, grid.cy, grid.rotation, ends[i]), stored, key)
            same(plot.vectors[i].phase, label(stored, withRotation), key + " as labelled")
        }
        // The axis on the right is 90° against the rotation.
        const right = grid.labels.find(l => l.x > grid.cx + grid.r)
        compare(right.text, withRotation ? "270°" : "90°")
    }
}
