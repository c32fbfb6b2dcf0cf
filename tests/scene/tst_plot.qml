import QtQuick
import Velkord
import QtTest
import "qrc:/qt/qml/Velkord/PlotGeometry.js" as Geometry

// Geometry of the polar plot, the spectrum and the trial-weight diagram as numbers, and a few
// pixel checks on the drawn canvases of a real research.
Item {
    width: 1200
    height: 900

    // Visible parent of the plots under test (a test case itself is never visible).
    Item {
        id: stage
        anchors.fill: parent
    }

    TestCase {
        id: testCase
        name: "Plot"
        when: windowShown

        readonly property var grid: Geometry.polarGrid(500, 400)

        function label(key, compact) {
            return "L:" + key
        }

        function fuzzy(actual, expected, message) {
            verify(Math.abs(actual - expected) < 1e-9, (message || "") + ": " + actual + " != " + expected)
        }

        function newSession(mode) {
            return Researches.create(mode)
        }

        function createPlot(file, properties) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/" + file)
            compare(component.status, Component.Ready, component.errorString())
            const plot = createTemporaryObject(component, stage, properties)
            verify(plot)
            return plot
        }

        // The drawn pixels of an item in its own coordinates. The whole stage is grabbed because
        // grabImage crops by the item's position in its parent, not in the scene.
        function grabPixels(item) {
            const image = grabImage(stage)
            return {
                pixel(x, y) {
                    const p = item.mapToItem(stage, x, y)
                    return image.pixel(Math.round(p.x), Math.round(p.y))
                }
            }
        }

        // The colour at (x, y) is close to the expected one.
        function colorNear(image, x, y, expected) {
            const c = image.pixel(x, y)
            const e = Qt.color(expected)
            return Math.abs(c.r - e.r) < 0.2 && Math.abs(c.g - e.g) < 0.2 && Math.abs(c.b - e.b) < 0.2
        }

        // A visible direct child of the item with exactly this text.
        function hasLine(item, text) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.visible && child.text === text)
                    return true
            }
            return false
        }

        // The texts of a polar plot's legend, in order.
        function legendTexts(plot) {
            const texts = []
            for (let i = 0; i < plot.legend.children.length; ++i) {
                const entry = plot.legend.children[i]
                if (entry.modelData !== undefined)
                    texts.push(entry.children[1].text)
            }
            return texts
        }

        function hasLineStartingWith(item, prefix) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.visible && String(child.text).startsWith(prefix))
                    return true
            }
            return false
        }

        function test_grid() {
            compare([grid.cx, grid.cy], [250, 200])
            fuzzy(grid.r, 160)
            compare(grid.rings, [40, 80, 120, 160])
            compare(grid.labels.map(l => [l.text, l.x, l.y]),
                    [["0°", 256, 32], ["90°", 416, 205], ["180°", 256, 378], ["270°", 50, 205], ["O", 232, 194]])
            // Rings at round values, labelled between the axes; the outer one with the unit.
            const scaled = Geometry.polarGrid(500, 400, Geometry.ringScale(2.51), "мм/с")
            compare(scaled.rings, [160 / 3, 320 / 3, 160])
            compare(scaled.ringLabels.map(l => l.text), ["1", "2", "3 мм/с"])
            fuzzy(scaled.ringLabels[2].x, 250 + 160 * Math.SQRT1_2 + 3)
        }

        // Ring steps of 1, 2 or 5 times a power of ten (hand-derived), 2 to 5 rings reaching
        // the largest value.
        function test_ringScale_data() {
            return [
                { tag: "2.51", maximum: 2.51, values: [1, 2, 3] },
                { tag: "0.04", maximum: 0.04, values: [0.01, 0.02, 0.03, 0.04] },
                { tag: "14.9", maximum: 14.9, values: [5, 10, 15] },
                { tag: "exactly 20", maximum: 20, values: [5, 10, 15, 20] },
                { tag: "1", maximum: 1, values: [0.5, 1] },
                { tag: "nothing", maximum: 0, values: [1, 2, 3, 4] }
            ]
        }

        function test_ringScale(data) {
            const scale = Geometry.ringScale(data.maximum)
            compare(scale.values.length, data.values.length)
            for (let i = 0; i < data.values.length; ++i)
                fuzzy(scale.values[i], data.values[i], "ring " + i)
            fuzzy(scale.outer, data.values[data.values.length - 1])
        }

        function test_polarPoint_data() {
            return [
                { tag: "0° up", phi: 0, x: 0, y: -10 },
                { tag: "90° right", phi: 90, x: 10, y: 0 },
                { tag: "180° down", phi: 180, x: 0, y: 10 },
                { tag: "270° left", phi: 270, x: -10, y: 0 }
            ]
        }

        function test_polarPoint(data) {
            const p = Geometry.polarPoint(0, 0, 10, data.phi)
            fuzzy(p.x, data.x, "x")
            fuzzy(p.y, data.y, "y")
        }

        function test_circles_data() {
            const all = ["step1_vibration_a0", "step3_vibration_a1", "step4_vibration_a2", "step5_vibration_a3"]
            const readings = { step1_vibration_a0: 2, step3_vibration_a1: 1, step4_vibration_a2: 3, step5_vibration_a3: 4 }
            return [
                { tag: "no A0", values: { step3_vibration_a1: 1 }, keys: all, runs: [] },
                { tag: "negative A0", values: { step1_vibration_a0: -1 }, keys: all, runs: [] },
                { tag: "text A0", values: { step1_vibration_a0: "2" }, keys: all, runs: [] },
                { tag: "first trial page ignores later readings", values: readings, keys: all.slice(0, 2), runs: [0, 1] },
                { tag: "all runs", values: readings, keys: all, runs: [0, 1, 2, 3] },
                { tag: "invalid readings left out",
                  values: { step1_vibration_a0: 2, step3_vibration_a1: -1, step4_vibration_a2: "x", step5_vibration_a3: 1 },
                  keys: all, runs: [0, 3] }
            ]
        }

        function test_circles(data) {
            const circles = Geometry.amplitudeCircles(data.values, data.keys)
            compare(circles.map(c => c.run), data.runs)
        }

        function test_circleCentresAndScale() {
            const values = { step1_vibration_a0: 2, step3_vibration_a1: 1, step4_vibration_a2: 3, step5_vibration_a3: 0.5 }
            const circles = Geometry.amplitudeCircles(values, Object.keys(values))
            // Trial circles stand where the weight stood: 0° up, 120° lower right, 240° lower left.
            const centres = [[0, 0], [0, 2], [Math.sqrt(3), -1], [-Math.sqrt(3), -1]]
            for (let i = 0; i < 4; ++i) {
                fuzzy(circles[i].x, centres[i][0], "x" + i)
                fuzzy(circles[i].y, centres[i][1], "y" + i)
            }
            compare(circles.map(c => c.radius), [2, 1, 3, 0.5])
            // The 120° circle reaches farthest: 2 + 3.
            fuzzy(Geometry.circleScale(circles, 160), 32)
            const shapes = Geometry.circleShapes(circles, grid)
            fuzzy(shapes[1].x, 250)
            fuzzy(shapes[1].y, 200 - 64)
            fuzzy(shapes[2].radius, 96)
            compare(shapes.map(s => s.color), Geometry.colors.slice(0, 4))
            compare(shapes.map(s => s.lineWidth), [3, 2, 2, 2])
            compare(shapes.map(s => s.label), ["", "0°", "120°", "240°"])
            // Labels stand outward of the origin: 0° above right, 120° below right, 240° below
            // left (right-aligned), so none covers the origin.
            compare(shapes.slice(1).map(s => [s.labelX - s.x, s.labelY - s.y, s.labelAlign]),
                    [[9, -7, "left"], [9, 19, "left"], [-9, 19, "right"]])
            // On a grid of round rings the outer ring (6 for an extent of 5) is the plot radius.
            fuzzy(Geometry.circleScale(circles, 160, 6), 160 / 6)
        }

        function test_effectPoint() {
            const values = { step6_calc_ok_x: 3, step6_calc_ok_y: 4 }
            compare(Geometry.effectPoint(values, ["step1_vibration_a0", "step5_vibration_a3"]), { x: 3, y: 4 })
            // Only on the plots that show all three trial runs, and only once calculated.
            compare(Geometry.effectPoint(values, ["step1_vibration_a0", "step3_vibration_a1"]), null)
            compare(Geometry.effectPoint({ step6_calc_ok_x: 3 }, ["step5_vibration_a3"]), null)
        }

        function test_zeroA0() {
            const values = { step1_vibration_a0: 0, step3_vibration_a1: 1.5, step4_vibration_a2: 4 }
            const circles = Geometry.amplitudeCircles(values, Object.keys(values))
            compare(circles.length, 3)
            for (const c of circles) {
                fuzzy(c.x, 0)
                fuzzy(c.y, 0)
            }
            // The scale follows the largest reading.
            fuzzy(Geometry.circleScale(circles, 160), 40)
            // A single circle of radius 0 keeps the scale 1.
            compare(Geometry.circleScale(Geometry.amplitudeCircles({ step1_vibration_a0: 0 }, []), 160), 1)
        }

        function test_phaseKeys_data() {
            return [
                { tag: "reading", key: "step3_vibration_a1", phase: "step3_phase_a1" },
                { tag: "control run", key: "step7_vibration_a_result", phase: "step7_phase_a_result" },
                { tag: "plane mass", key: "step6_blnc_vibration_1", phase: "step6_blnc_phase_1" },
                { tag: "imbalance", key: "step4_disblnc_mass", phase: "step4_disblnc_phase" },
                { tag: "correction", key: "step4_blnc_mass", phase: "step4_blnc_phase" }
            ]
        }

        function test_phaseKeys(data) {
            compare(Geometry.phaseKeyOf(data.key), data.phase)
        }

        function test_vectors() {
            const values = { step1_vibration_a0: 0.5, step1_phase_a0: 90, step3_vibration_a1: 0.25,
                             step4_blnc_mass: 0.8, step4_blnc_phase: "x", step4_input_mass: 3,
                             step5_final_phase_vibration_a2: 1, step6_disblnc_residual_1: 2,
                             flag_vibration: 1, step5_vibration_a2: "2" }
            const keys = ["step4_input_mass", "step1_vibration_a0", "step1_phase_a0", "step3_vibration_a1",
                          "step4_blnc_mass", "step5_final_phase_vibration_a2", "step6_disblnc_residual_1",
                          "flag_vibration", "step5_vibration_a2", "missing_vibration"]
            const list = Geometry.vectors(values, keys, label)
            compare(list.map(v => [v.key, v.label, v.value, v.phase]),
                    [["step1_vibration_a0", "L:step1_vibration_a0", 0.5, 90],
                     ["step3_vibration_a1", "L:step3_vibration_a1", 0.25, 0],
                     ["step4_blnc_mass", "L:step4_blnc_mass", 0.8, 0]])
            // All below 1: drawn at their true fraction of the outer ring.
            const ends = Geometry.vectorShapes(list, grid)
            fuzzy(ends[0].x, 250 + 80)
            fuzzy(ends[0].y, 200)
            fuzzy(ends[1].y, 200 - 40)
            fuzzy(ends[2].y, 200 - 128)
            compare(ends.map(e => e.color), Geometry.colors.slice(0, 3))
            // Rounded: vibration to 3 significant digits, angles to 0.1°.
            compare(Geometry.legendText(list[0]), "L:step1_vibration_a0: 0,500 ∠ 90,0°")
            compare(Geometry.legendText({ key: "step4_blnc_mass", label: "m", value: 4.4721, phase: 63.4349 }), "m: 4,47 ∠ 63,4°")
            compare(Geometry.vectorUnit(list), "")
            compare(Geometry.vectorUnit(list.slice(0, 2)), "мм/с")
            compare(Geometry.vectorUnit(list.slice(2)), "г")
        }

        function test_vectorScaleAndColours() {
            const list = [0, 1, 2, 3, 4].map(i => ({ value: (i + 1) * 2, phase: 180 }))
            const ends = Geometry.vectorShapes(list, grid)
            // The largest value reaches the outer ring.
            fuzzy(ends[4].y, 200 + 160)
            fuzzy(ends[0].y, 200 + 32)
            // Twelve distinct colours; past them the lines are dashed.
            compare(new Set(Geometry.colors).size, 12)
            compare(ends[4].color, Geometry.colors[4])
            const many = Geometry.vectorShapes(Array.from({ length: 14 }, () => ({ value: 1, phase: 0 })), grid)
            compare(many.map(e => e.dashed).indexOf(true), 12)
            // On the round rings of 10: 10 reaches the outer ring, 2 a fifth of it.
            const ringed = Geometry.vectorShapes(list, grid, 10)
            fuzzy(ringed[4].y, 200 + 160)
            fuzzy(ringed[0].y, 200 + 32)
        }

        function test_niceStep_data() {
            return [
                { tag: "2.2 in 5", span: 2.2, count: 5, step: 0.5 },
                { tag: "100 in 5", span: 100, count: 5, step: 20 },
                { tag: "0.055 in 5", span: 0.055, count: 5, step: 0.02 },
                { tag: "7 in 7", span: 7, count: 7, step: 1 },
                { tag: "nothing", span: 0, count: 5, step: 1 }
            ]
        }

        function test_niceStep(data) {
            fuzzy(Geometry.niceStep(data.span, data.count), data.step)
        }

        function test_spectrum() {
            compare(Geometry.spectrumPoints(undefined), [])
            compare(Geometry.spectrumPoints({ frequency: 1 }), [])
            compare(Geometry.spectrumPoints({ df: 0, amplitude: [1] }), [])
            compare(Geometry.spectrumPoints([{ frequency: 1, amplitude: 2 }, { frequency: "x", amplitude: 1 }]).length, 1)
            // A stored run spectrum: lines from 0 Hz at its spacing.
            compare(Geometry.spectrumPoints({ df: 0.5, rotation: 10, amplitude: [0, 1, 2] }),
                    [{ frequency: 0, amplitude: 0 }, { frequency: 0.5, amplitude: 1 }, { frequency: 1, amplitude: 2 }])
            compare(Geometry.spectrumRotation({ df: 0.5, rotation: 10 }), 10)
            compare(Geometry.spectrumRotation([{ frequency: 1, amplitude: 2 }]), 0)
            compare(Geometry.spectrumKeys(2, 3), ["step3_spectrum_a", "step3_spectrum_b"])
            compare(Geometry.spectrumKeys(0, 7), ["step7_spectrum_a"])
            compare(Geometry.spectrumKeys(1, 0), [])

            // Lines to 100 Hz, 1x at 10 Hz carrying 2, the 2x 0.5: the vertical scale ends at the
            // round value above 1.1 × 2 (steps of 0.5), the marks stand at 10, 20, … 100 Hz.
            const lines = Array.from({ length: 201 }, (_, i) => i === 20 ? 2 : i === 40 ? 0.5 : 0.01)
            const series = [{ name: "А", points: Geometry.spectrumPoints({ df: 0.5, amplitude: lines }), df: 0.5 }]
            const shape = Geometry.spectrumShape(series, 10, 600, 350, 0)
            compare([shape.maxX, shape.maxY], [100, 2.5])
            compare(shape.area, { left: 62, top: 34, right: 580, bottom: 306 })
            compare(shape.marks.map(m => m.label), ["1×", "2×", "3×", "4×", "5×", "6×", "7×", "8×", "9×", "10×"])
            fuzzy(shape.marks[0].x, 62 + 518 * 0.1)
            compare(shape.marks[0].peaks[0], { frequency: 10, amplitude: 2 })
            compare(shape.marks[1].peaks[0], { frequency: 20, amplitude: 0.5 })
            fuzzy(shape.marks[0].dots[0].y, 34 + 272 * (1 - 2 / 2.5))
            compare(shape.yTicks.map(t => t.text), ["0,0", "0,5", "1,0", "1,5", "2,0", "2,5"])
            compare(shape.xTicks[shape.xTicks.length - 1].text, "100")
            // Shown up to 10.5 × 1x of a faster rotor: the harmonics beyond are not marked.
            const zoomed = Geometry.spectrumShape(series, 4, 600, 350, 42)
            compare([zoomed.maxX, zoomed.marks.length], [42, 10])
            compare(zoomed.lines[0].points.length, 85)
            // Small amplitudes get a scale of their own, not one of 1.
            const small = Geometry.spectrumShape([{ name: "", df: 1, points: [{ frequency: 0, amplitude: 0.05 }, { frequency: 50, amplitude: 0.02 }] }], 0, 560, 350, 0)
            fuzzy(small.maxY, 0.06)
            compare(small.marks, [])
        }

        // The spectrum of a run drawn: the two points' curves, the dashed harmonic marks and
        // their labels, the line of each point's harmonic amplitudes.
        function test_spectrumPlot() {
            const plot = createPlot("SpectrumPlot.qml", { session: newSession(0), keys: ["step7_spectrum_a"] })
            compare(plot.series.length, 0)
            verify(!plot.canvas.visible)
            verify(hasLine(plot, "Прибор не передал массив спектра."))

            // A list of records under "spectrum", as older files carry it.
            const legacy = Researches.indexOf(Researches.open(Qt.resolvedUrl("data/spectrum_project.json")))
            verify(legacy >= 0)
            const old = createPlot("SpectrumPlot.qml", { session: Researches.at(legacy), keys: ["step7_spectrum_a"] })
            compare(old.points.length, 3)
            verify(old.canvas.visible)

            const index = Researches.indexOf(Researches.open(Qt.resolvedUrl("data/run_spectrum_project.json")))
            verify(index >= 0)
            const run = createPlot("SpectrumPlot.qml", { session: Researches.at(index), width: 700,
                                                         keys: ["step1_spectrum_a", "step1_spectrum_b"] })
            compare(run.series.length, 2)
            compare(run.rotation, 10)
            verify(run.canvas.visible)
            verify(hasLine(run, "1× = 10,00 Гц (600 об/мин)"))
            compare(run.harmonicLines.count, 2)
            compare(run.harmonicLines.itemAt(0).text, "Точка А, мм/с: 1× 2,00  ·  2× 0,500  ·  3× 0,0100  ·  4× 0,0100  ·  5× 0,0100  ·  6× 0,0100  ·  7× 0,0100  ·  8× 0,0100  ·  9× 0,0100  ·  10× 0,0100")
            verify(run.harmonicLines.itemAt(1).text.startsWith("Точка B, мм/с: 1× 1,00  ·  2× 0,0100  ·  3× 0,250"))
            const shape = run.shape
            const mark = shape.marks[2]
            // Point A's 1x peak in blue, B's in red; the mark's dashes in orange, half-way up.
            tryVerify(() => colorNear(grabPixels(run.canvas), shape.marks[0].dots[0].x, shape.marks[0].dots[0].y, String(Theme.plotSeries[0])))
            const image = grabPixels(run.canvas)
            verify(colorNear(image, shape.marks[0].dots[1].x, shape.marks[0].dots[1].y, String(Theme.plotSeries[1])))
            let dashes = 0
            for (let y = shape.area.top; y < shape.area.bottom; ++y)
                dashes += colorNear(image, Math.round(mark.x), y, String(Theme.markLine)) ? 1 : 0
            verify(dashes > 0.3 * (shape.area.bottom - shape.area.top) && dashes < 0.8 * (shape.area.bottom - shape.area.top), dashes)

            // The whole measured range at a click: 100 Hz holds all ten harmonics of 10 Hz.
            compare(run.upper, 105)
            mouseClick(run.rangeButton)
            verify(run.wholeRange)
            compare(run.upper, 0)
            compare(run.shape.maxX, 100)
        }

        function test_trialDiagram() {
            const d = Geometry.trialDiagram(600, 280, 120)
            compare([d.cx, d.cy, d.radius], [300, 140, 96])
            compare(Geometry.trialDiagram(200, 280, 0).radius, 64)
            compare(d.dots.map(dot => [dot.position, dot.radius, dot.color, dot.label]),
                    [[0, 9, String(Theme.drawingLine), "0°"], [120, 15, String(Theme.placeMark), "120°"], [240, 9, String(Theme.drawingLine), "240°"]])
            fuzzy(d.dots[0].x, 300)
            fuzzy(d.dots[0].y, 140 - 96)
            fuzzy(d.dots[0].labelY, 140 - 126 + 6)
            fuzzy(d.dots[1].x, 300 + 96 * Math.sin(Math.PI * 2 / 3))
            fuzzy(d.dots[1].y, 140 + 48)
            fuzzy(d.dots[2].labelX, 300 - 126 * Math.sin(Math.PI * 2 / 3))
            // The rotation mark over the top runs counterclockwise, from the upper right to
            // the upper left, where its arrow head points.
            const r = d.rotation
            fuzzy(r.points[0].x, 300 + 30 * Math.SQRT1_2)
            fuzzy(r.points[0].y, 140 - 30 * Math.SQRT1_2)
            const tip = r.points[r.points.length - 1]
            fuzzy(tip.x, 300 - 30 * Math.SQRT1_2)
            fuzzy(tip.y, 140 - 30 * Math.SQRT1_2)
            compare(r.head[1], tip)
            verify(r.head[0].x > tip.x && r.head[2].x > tip.x)
        }

        // Drawn vectors: 90° ends to the right of the centre, 180° below it.
        function test_vectorPixels_data() {
            return [
                { tag: "90° right", phase: 90, dx: 1, dy: 0 },
                { tag: "180° down", phase: 180, dx: 0, dy: 1 },
                { tag: "0° up", phase: 0, dx: 0, dy: -1 }
            ]
        }

        function test_vectorPixels(data) {
            const session = newSession(1)
            session.setValue("step3_vibration_a1", 2)
            session.setValue("step3_phase_a1", data.phase)
            const plot = createPlot("PolarPlot.qml", { session: session, keys: ["step3_vibration_a1", "step3_phase_a1"] })
            compare(plot.vectors.length, 1)
            const g = Geometry.polarGrid(plot.canvas.width, plot.canvas.height)
            const blue = Geometry.colors[0]
            // Along the vector, at 90 % of the radius, and never on the opposite side.
            tryVerify(() => colorNear(grabPixels(plot.canvas), g.cx + data.dx * 0.9 * g.r, g.cy + data.dy * 0.9 * g.r, blue))
            const image = grabPixels(plot.canvas)
            verify(!colorNear(image, g.cx - data.dx * 0.9 * g.r, g.cy - data.dy * 0.9 * g.r, blue))
            verify(!colorNear(image, g.cx + data.dy * 0.9 * g.r, g.cy + data.dx * 0.9 * g.r, blue))
            // The legend line and the heading of the methods with phase.
            compare(plot.children[0].text, "Амплитуды и векторы (0° сверху)")
            compare(legendTexts(plot), ["Шаг 3: Вибрация А1: 2,00 ∠ " + data.phase.toFixed(1).replace(".", ",") + "°"])
        }

        // Drawn four-run construction: the trial circles' centres at 0° (up) and 120° (lower right).
        function test_circlePixels() {
            const session = newSession(0)
            for (const key of ["step1_vibration_a0", "step3_vibration_a1", "step4_vibration_a2"])
                session.setValue(key, 1)
            const plot = createPlot("PolarPlot.qml", { session: session, keys: ["step1_vibration_a0", "step3_vibration_a1", "step4_vibration_a2"] })
            compare(plot.amplitudeCircles.length, 3)
            const g = Geometry.polarGrid(plot.canvas.width, plot.canvas.height)
            const scale = g.r / 2
            tryVerify(() => colorNear(grabPixels(plot.canvas), g.cx, g.cy - scale, Geometry.colors[1]))
            const image = grabPixels(plot.canvas)
            verify(colorNear(image, g.cx + scale * Math.sin(Math.PI * 2 / 3), g.cy + scale / 2, Geometry.colors[2]))
            // The initial circle of radius A0 about the centre.
            verify(colorNear(image, g.cx - scale, g.cy, Geometry.colors[0]))
            compare(plot.children[0].text, "Геометрическое построение без измерения фазы")
            // Radii in the window's vibration unit (mm/s RMS unless chosen otherwise).
            compare(legendTexts(plot), ["А0, без груза: 1,00 мм/с СКЗ", "А1, груз на 0°: 1,00 мм/с СКЗ", "А2, груз на 120°: 1,00 мм/с СКЗ"])

            // With all three runs and the calculation, the solution point T is marked.
            session.setValue("step5_vibration_a3", 1)
            session.setValue("step6_calc_ok_x", 0.3)
            session.setValue("step6_calc_ok_y", 0.4)
            session.setValue("step6_blnc_angel", 36.8699)
            const solved = createPlot("PolarPlot.qml", { session: session, keys: ["step1_vibration_a0", "step3_vibration_a1", "step4_vibration_a2", "step5_vibration_a3"] })
            compare(solved.effect, { x: 0.3, y: 0.4 })
            const k = g.r / solved.scale.outer
            tryVerify(() => colorNear(grabPixels(solved.canvas), g.cx + 0.3 * k + 4, g.cy - 0.4 * k, String(Theme.plotInk)))
            compare(legendTexts(solved)[4], "T, действие пробного груза: 0,500 мм/с СКЗ ∠ 36,9°")

            // A new research has neither circles nor legend.
            const empty = createPlot("PolarPlot.qml", { session: newSession(0), keys: ["step1_vibration_a0"] })
            compare(empty.amplitudeCircles.length, 0)
            compare(legendTexts(empty), [])
        }

        function test_guideTexts_data() {
            return [
                { tag: "0°", angle: 0, reading: "А1", mass: 12.5, radius: 100,
                  first: "1. Остановите ротор. Закрепите выбранный пробный груз на балансировочной плоскости в положении 0°." },
                { tag: "120°", angle: 120, reading: "А2", mass: undefined, radius: 100,
                  first: "1. Остановите ротор. Перенесите тот же пробный груз с отметки 0° на отметку 120°. Дополнительный груз не устанавливайте." },
                { tag: "240°", angle: 240, reading: "А3", mass: 12.5, radius: undefined,
                  first: "1. Остановите ротор. Перенесите тот же пробный груз с отметки 120° на отметку 240°. Дополнительный груз не устанавливайте." }
            ]
        }

        function test_guideTexts(data) {
            const guide = createPlot("TrialWeightGuide.qml", { angle: data.angle, reading: data.reading,
                                                              mass: data.mass, mountingRadius: data.radius })
            compare(guide.heading.text, "Установите пробный груз на отметку " + data.angle + "°")
            const lines = guide.body.text.split("\n")
            compare(lines.length, 4)
            compare(lines[0], data.first)
            compare(lines[1], "Масса пробного груза: " + guide.numberText(data.mass) + " г. Радиус установки: "
                    + guide.numberText(data.radius) + " мм.")
            compare(lines[2], "2. Запустите ротор на заданной скорости и дождитесь устойчивого режима.")
            compare(lines[3], "3. Нажмите «Провести измерение» или введите измеренную вибрацию " + data.reading
                    + " вручную. Затем перейдите к следующему этапу.")
            verify(Math.abs(guide.height - (guide.children[0].implicitHeight + 32)) < 1)
            // The page's position stands out in red on the diagram.
            const d = Geometry.trialDiagram(guide.canvas.width, guide.canvas.height, data.angle)
            const dot = d.dots.find(p => p.position === data.angle)
            tryVerify(() => colorNear(grabPixels(guide.canvas), dot.x, dot.y, String(Theme.placeMark)))
            const other = d.dots.find(p => p.position !== data.angle)
            verify(colorNear(grabPixels(guide.canvas), other.x, other.y, String(Theme.drawingLine)))
        }

        function test_numberText() {
            const guide = createPlot("TrialWeightGuide.qml", { angle: 0, reading: "А1" })
            compare(guide.numberText(undefined), "—")
            compare(guide.numberText("5"), "—")
            compare(guide.numberText(NaN), "—")
            compare(guide.numberText(Infinity), "—")
            verify(/^123[.,]457$/.test(guide.numberText(123.456789)), guide.numberText(123.456789))
            compare(guide.numberText(5), "5")
        }

        // The signals dialog draws a recording's spectrum as the run's spectra are drawn: a line
        // up to the chosen frequency, on the ticks of the plot's own geometry.
        function test_recordingSpectrum() {
            const lines = [0.1, 0.1, 4, 0.1, 0.5, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1]
            const viewer = {
                loaded: true, label: "SINGLE_PHASE_STEP_1", startTime: "2026-12-21T05:00:00",
                driver: "virtual-rotor", sampleRate: 1000, duration: 2, channels: ["tacho", "pointA"],
                trace: function () { return [] }, range: function () { return [-1, 1] },
                marks: function () { return [] },
                spectrum: function () { return lines.map((a, i) => ({ frequency: 25 * i, amplitude: a })) }
            }
            const dialog = createPlot("RecordingDialog.qml", { viewer: viewer })
            dialog.open()
            tryCompare(dialog, "opened", true)
            // Up to 200 Hz: the lines at 0 to 200 Hz, the peak of 4 at 50 Hz.
            const shape = dialog.spectrumShape
            compare(shape.lines.length, 1)
            compare(shape.lines[0].points.length, 9)
            compare(shape.maxX, 200)
            verify(shape.maxY >= 4, shape.maxY)
            const peak = shape.lines[0].points[2]
            verify(shape.lines[0].points.every(p => p.y >= peak.y), "the peak is the highest point")
            dialog.close()
        }
    }
}
