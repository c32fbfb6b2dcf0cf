pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import "Format.js" as Format

// The machine library: the machines on the left; on the right the chosen machine's page with
// its jobs, the trend of its vibration per point over the jobs against the ISO 20816-3 zones,
// its stored coefficients with their age and source, and new researches started from it.
DesignDialog {
    id: dialog

    title: qsTr("Библиотека машин")
    modal: true
    width: Math.min(1280, (parent ? parent.width : 1280) - 60)
    height: Math.min(860, (parent ? parent.height : 860) - 60)
    anchors.centerIn: T.Overlay.overlay

    // What the last import brought and what did not agree.
    property string exchangeNote: ""

    MachineDialog {
        id: machineDialog
        onAdded: id => dialog.machineId = id
    }
    ProjectFileDialog {
        id: importDialog
        title: qsTr("Загрузить машину из файла")
        nameFilters: [qsTr("Файлы обмена машин (*.json)"), qsTr("Все файлы (*)")]
        onAccepted: dialog.exchangeNote = Library.importMachine(selectedFile)
    }
    ProjectFileDialog {
        id: exportDialog
        title: qsTr("Выгрузить машину в файл")
        saveMode: true
        defaultSuffix: "json"
        nameFilters: [qsTr("Файлы обмена машин (*.json)")]
        onAccepted: {
            if (Library.exportMachine(dialog.machineId, selectedFile))
                dialog.exchangeNote = qsTr("Выгружено: %1").arg(selectedFile)
        }
    }

    // The research a button opened (its index), for the window to show.
    signal researchOpened(int index)

    property int machineId: -1
    // Read again whenever the library changes or another machine is chosen.
    readonly property int revision: Library.revision
    readonly property var machineList: revision >= 0 && visible ? Library.machines() : []
    readonly property var machine: revision >= 0 && machineId >= 0 ? Library.machine(machineId) : ({})
    readonly property var jobs: revision >= 0 && machineId >= 0 ? Library.jobs(machineId) : []
    readonly property var coefficients: revision >= 0 && machineId >= 0 ? Library.coefficients(machineId) : []
    readonly property var trend: revision >= 0 && machineId >= 0 ? Library.trend(machineId, 2, "rigid") : ({ points: [], zones: {} })
    readonly property int planes: machine.planes ? Math.max(1, Math.min(2, machine.planes.length)) : 1
    readonly property var offer: revision >= 0 && machineId >= 0 ? Library.coefficientOffer(machineId, planes) : ({ usable: false, mismatches: [] })

    function number(x, digits) {
        return x === undefined || x === null ? "—" : Format.significant(x, digits || 3)
    }
    function dateText(d) {
        return d ? Qt.formatDate(d, "dd.MM.yyyy") : "—"
    }
    function pointName(i) {
        return i === 0 ? "A" : "B"
    }
    function verdictText(v) {
        return v === "within" ? qsTr("в допуске") : v === "outside" ? qsTr("вне допуска") : "—"
    }

    onOpened: {
        if (!Library.available)
            Library.open()
        if (machineId < 0 && machineList.length > 0)
            machineId = machineList[0].id
    }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacing * 2

        // The machines.
        ColumnLayout {
            Layout.preferredWidth: 300
            Layout.maximumWidth: 300
            Layout.fillHeight: true
            spacing: Theme.spacing

            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 300
                visible: !Library.available
                text: Library.message
                color: Theme.errorText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.fontSecondary
            }
            ListView {
                id: machineView
                objectName: "machineList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.machineList
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    width: machineView.width
                    highlighted: entry.modelData.id === dialog.machineId
                    onClicked: dialog.machineId = entry.modelData.id
                    contentItem: ColumnLayout {
                        spacing: Theme.spacingHair
                        Label {
                            text: entry.modelData.name
                            font.pixelSize: Theme.fontBody
                            font.bold: true
                            color: Theme.text
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            text: (entry.modelData.site ? entry.modelData.site + " · " : "")
                                  + qsTr("работ: %1").arg(entry.modelData.jobs)
                                  + (entry.modelData.lastJob ? " · " + dialog.dateText(entry.modelData.lastJob) : "")
                            font.pixelSize: Theme.fontSmall
                            color: Theme.mutedText
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                    background: Rectangle {
                        color: entry.highlighted ? Theme.entrySelected : entry.hovered ? Theme.entryHover : Theme.surface
                        radius: 8
                    }
                }
            }
            DesignButton {
                objectName: "newMachine"
                Layout.fillWidth: true
                text: qsTr("Новая машина…")
                onClicked: machineDialog.open()
            }
            DesignButton {
                Layout.fillWidth: true
                text: qsTr("Загрузить из файла…")
                onClicked: importDialog.open()
            }
            DesignButton {
                Layout.fillWidth: true
                enabled: dialog.machineId >= 0
                text: qsTr("Выгрузить в файл…")
                onClicked: exportDialog.open()
            }
            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 300
                visible: dialog.exchangeNote.length > 0
                text: dialog.exchangeNote
                color: Theme.mutedText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }
            Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 300
                text: Library.location
                color: Theme.faintText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WrapAnywhere
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.divider
        }

        // The machine's page.
        Flickable {
            id: page
            objectName: "machinePage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: pageColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: pageColumn
                width: page.width - 16
                spacing: Theme.spacing
                visible: dialog.machineId >= 0

                Label {
                    text: dialog.machine.name || ""
                    font.pixelSize: Theme.fontSubheading
                    font.bold: true
                    color: Theme.text
                }
                Label {
                    Layout.fillWidth: true
                    text: [dialog.machine.type, dialog.machine.serial ? qsTr("зав. № %1").arg(dialog.machine.serial) : "",
                           dialog.machine.ratedSpeed ? qsTr("%1 об/мин").arg(dialog.number(dialog.machine.ratedSpeed, 4)) : "",
                           dialog.machine.rotorMass ? qsTr("ротор %1 кг").arg(dialog.number(dialog.machine.rotorMass)) : "",
                           qsTr("плоскостей: %1").arg(dialog.machine.planes ? dialog.machine.planes.length : 0)]
                          .filter(s => s && s.length > 0).join(" · ")
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSecondary
                    wrapMode: Text.WordWrap
                }

                RowLayout {
                    spacing: Theme.spacing
                    DesignButton {
                        objectName: "newResearchFromMachine"
                        text: qsTr("Новое исследование")
                        onClicked: {
                            const index = Library.startResearch(dialog.machineId, dialog.planes === 2 ? 2 : 1, false)
                            if (index >= 0) {
                                dialog.researchOpened(index)
                                dialog.close()
                            }
                        }
                    }
                    DesignButton {
                        objectName: "oneShotFromMachine"
                        text: qsTr("По сохранённым коэффициентам")
                        enabled: dialog.offer.usable === true
                        onClicked: {
                            const index = Library.startResearch(dialog.machineId, dialog.planes === 2 ? 2 : 1, true)
                            if (index >= 0) {
                                dialog.researchOpened(index)
                                dialog.close()
                            }
                        }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    visible: !dialog.offer.usable && dialog.offer.mismatches && dialog.offer.mismatches.length > 0
                    text: qsTr("Сохранённые коэффициенты не подходят: %1").arg(dialog.offer.mismatches ? dialog.offer.mismatches.join("; ") : "")
                    color: Theme.warningText
                    font.pixelSize: Theme.fontSecondary
                    wrapMode: Text.WordWrap
                }

                // The jobs.
                Label {
                    text: qsTr("Работы")
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                    color: Theme.text
                    Layout.topMargin: Theme.spacing
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 5
                    columnSpacing: Theme.spacing * 1.5
                    rowSpacing: Theme.spacingLine
                    Repeater {
                        model: [qsTr("Дата"), qsTr("Метод"), qsTr("До, мм/с"), qsTr("После, мм/с"), qsTr("Итог")]
                        Label {
                            id: head
                            required property string modelData
                            text: head.modelData
                            font.pixelSize: Theme.fontSmall
                            color: Theme.hintText
                        }
                    }
                    Repeater {
                        model: dialog.jobs.length * 5
                        Label {
                            id: cell
                            required property int index
                            readonly property var job: dialog.jobs[Math.floor(cell.index / 5)]
                            readonly property int column: cell.index % 5
                            text: cell.column === 0 ? dialog.dateText(cell.job.date)
                                 : cell.column === 1 ? cell.job.method
                                 : cell.column === 2 ? dialog.number(cell.job.initial)
                                 : cell.column === 3 ? dialog.number(cell.job.final)
                                 : dialog.verdictText(cell.job.verdict)
                            color: cell.column === 4 && cell.job.verdict === "within" ? Theme.passText
                                 : cell.column === 4 && cell.job.verdict === "outside" ? Theme.failText : Theme.text
                            font.pixelSize: Theme.fontSecondary
                            font.underline: cell.column === 0 && jobMouse.containsMouse
                            MouseArea {
                                id: jobMouse
                                anchors.fill: parent
                                enabled: cell.column === 0
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: {
                                    const opened = Library.openJob(dialog.machineId, cell.job.id)
                                    if (opened >= 0) {
                                        dialog.researchOpened(opened)
                                        dialog.close()
                                    }
                                }
                            }
                        }
                    }
                }
                Label {
                    visible: dialog.jobs.length === 0
                    text: qsTr("Работ пока нет.")
                    color: Theme.hintText
                    font.pixelSize: Theme.fontSecondary
                }
                Label {
                    visible: dialog.jobs.length > 0
                    text: qsTr("Щелчок по дате открывает исследование работы.")
                    color: Theme.faintText
                    font.pixelSize: Theme.fontSmall
                }

                // The trend.
                Label {
                    text: qsTr("Вибрация по работам (1x, мм/с СКЗ) и зоны ISO 20816-3")
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                    color: Theme.text
                    Layout.topMargin: Theme.spacing
                }
                TrendPlot {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 260
                    trend: dialog.trend
                }

                // The coefficients.
                Label {
                    text: qsTr("Коэффициенты влияния")
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                    color: Theme.text
                    Layout.topMargin: Theme.spacing
                }
                Repeater {
                    model: dialog.coefficients
                    Label {
                        id: coefficientLine
                        required property var modelData
                        readonly property var k: coefficientLine.modelData
                        Layout.fillWidth: true
                        text: qsTr("Точка %1 ← плоскость %2: %3 мм/с/г ± %4, %5° ± %6°; измерен %7 (%8 дн. назад), работ: %9 (%10)%11")
                              .arg(dialog.pointName(coefficientLine.k.point)).arg(coefficientLine.k.plane + 1)
                              .arg(dialog.number(coefficientLine.k.magnitude)).arg(dialog.number(coefficientLine.k.magnitudeU, 2))
                              .arg(dialog.number(coefficientLine.k.phase, 4)).arg(dialog.number(coefficientLine.k.phaseU, 2))
                              .arg(dialog.dateText(coefficientLine.k.measured)).arg(coefficientLine.k.ageDays)
                              .arg(coefficientLine.k.observations)
                              .arg(coefficientLine.k.sources.map(d => dialog.dateText(d)).join(", "))
                              .arg(coefficientLine.k.valid ? "" : qsTr(" — недействителен: %1").arg(coefficientLine.k.reason))
                        color: coefficientLine.k.valid ? Theme.text : Theme.failText
                        font.pixelSize: Theme.fontSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                Label {
                    visible: dialog.coefficients.length === 0
                    text: qsTr("Коэффициентов пока нет: их измеряют пробные пуски первой работы.")
                    color: Theme.hintText
                    font.pixelSize: Theme.fontSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                RowLayout {
                    visible: dialog.coefficients.length > 0
                    spacing: Theme.spacing
                    DesignTextField {
                        id: reasonField
                        Layout.preferredWidth: 320
                        placeholderText: qsTr("Причина (ремонт, замена колеса…)")
                    }
                    DesignButton {
                        text: qsTr("Пометить недействительными")
                        enabled: reasonField.text.trim().length > 0
                        onClicked: {
                            if (Library.setCoefficientsValid(dialog.machineId, false, reasonField.text.trim()))
                                reasonField.text = ""
                        }
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 40
        DesignButton {
            id: closeButton
            anchors.right: parent.right
            anchors.rightMargin: Theme.dialogPadding
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Закрыть")
            onClicked: dialog.close()
        }
    }
}
