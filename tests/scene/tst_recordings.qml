import QtQuick
import QtTest
import Velkord
import "qrc:/qt/qml/Velkord/PlotGeometry.js" as Geometry

// Recordings in the window: the page's actions for a run that has a recording, the geometry of
// the viewer's traces and time window, and the recording rows of the settings dialog.
Item {
    id: root
    width: 1400
    height: 1000

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: settingsComponent
        SettingsDialog { }
    }

    SignalSpy {
        id: errors
        target: Measurement
        signalName: "error"
    }

    TestCase {
        name: "Recordings"
        when: windowShown

        function init() {
            errors.clear()
        }

        function createView(session) {
            const component = Qt.createComponent("qrc:/qt/qml/Velkord/ResearchView.qml")
            compare(component.status, Component.Ready, component.errorString())
            const view = createTemporaryObject(component, stage, { session: session, width: root.width, height: root.height })
            verify(view)
            waitForRendering(view)
            return view
        }

        function test_pageActions() {
            const session = Researches.create(1)
            const view = createView(session)
            verify(!view.remeasureButton.visible)
            verify(!view.signalsButton.visible)
            verify(session.setValue("step1_recording", "/no/such/run.wav"))
            verify(view.remeasureButton.visible && view.remeasureButton.enabled)
            verify(view.signalsButton.visible)

            const requested = []
            view.recordingRequested.connect(file => requested.push(file))
            view.signalsButton.clicked()
            compare(requested, ["/no/such/run.wav"])
            // Measured again from a recording that is gone: one message, nothing measured.
            view.remeasureButton.clicked()
            compare(errors.count, 1)
            compare(errors.signalArguments[0][0], "Запись сигналов не найдена: /no/such/run.wav")
            verify(!session.busy)

            // A page without a measured run offers neither.
            view.go(2)
            verify(!view.remeasureButton.visible)
            Researches.close(Researches.at(Researches.count - 1))
        }

        function test_timeWindow_data() {
            return [
                { tag: "whole", duration: 6, length: 0, position: 0.5, from: 0, to: 6 },
                { tag: "longer than the recording", duration: 6, length: 10, position: 1, from: 0, to: 6 },
                { tag: "start", duration: 6, length: 1, position: 0, from: 0, to: 1 },
                { tag: "middle", duration: 6, length: 1, position: 0.5, from: 2.5, to: 3.5 },
                { tag: "end", duration: 6, length: 0.2, position: 1, from: 5.8, to: 6 },
                { tag: "empty", duration: 0, length: 1, position: 0, from: 0, to: 0 }
            ]
        }

        function test_timeWindow(data) {
            const span = Geometry.timeWindow(data.duration, data.length, data.position)
            fuzzyCompare(span.from, data.from, 1e-12)
            fuzzyCompare(span.to, data.to, 1e-12)
        }

        function test_traceShape() {
            // Two columns between -2 and 2 on a plot from x 70 to 270 and y 8 to 108 (50 per unit).
            const shape = Geometry.traceShape([{ min: -2, max: 0 }, { min: 1, max: 1 }], [-2, 2],
                                              [0.5, 1.5], 0, 2, 280, 116)
            compare([shape.left, shape.right, shape.top, shape.bottom], [70, 270, 8, 108])
            compare(shape.bars.map(b => [b.x, b.y0, b.y1]), [[120, 58, 108], [220, 33, 34]])
            compare(shape.marks, [120, 220])
            compare(shape.zeroY, 58)
            compare(shape.labels.map(l => l.text), ["2", "-2"])
            // A constant channel still gets a scale, its line in the middle.
            const flat = Geometry.traceShape([{ min: 5, max: 5 }], [5, 5], [], 0, 1, 280, 116)
            compare(flat.bars[0].y0, 58)
        }

        function test_settings() {
            Settings.setValue("recording_enabled", true)
            const dialog = createTemporaryObject(settingsComponent, stage)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const box = findName(dialog.contentItem, "recording_enabled")
            verify(box.checked)
            box.toggle()
            box.toggled()
            compare(Settings.value("recording_enabled"), false)
            box.toggle()
            box.toggled()
            compare(Settings.value("recording_enabled"), true)
            verify(findName(dialog.contentItem, "recordingsSize").text.indexOf(Measurement.recordingsFolder) > 0)

            const days = findName(dialog.contentItem, "recordingDays")
            const cleanup = findName(dialog.contentItem, "cleanupText")
            days.text = "два"
            findName(dialog.contentItem, "deleteRecordings").clicked()
            compare(cleanup.text, "Введите целое число дней.")
            days.text = "30"
            findName(dialog.contentItem, "deleteRecordings").clicked()
            compare(cleanup.text, "Удалено записей: 0")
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
    }
}
