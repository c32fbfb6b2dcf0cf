pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Shown while no research is open: the program's promise and one button per method.
Rectangle {
    id: card

    signal researchRequested(int mode)

    objectName: "welcomeCard"
    height: 360
    radius: 24
    color: Theme.surface
    border.color: Theme.frame

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 40
        spacing: 22

        Label {
            Layout.fillWidth: true
            text: qsTr("Точная балансировка. Понятный процесс.")
            font.pixelSize: Theme.fontDisplay
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Выберите метод и начните новое исследование. Все измерения и результаты будут сохранены в одном проекте.")
            color: Theme.hintText
            font.pixelSize: Theme.fontSubheading
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            Repeater {
                // Untranslated in the model, translated in the delegate: a model that a change of
                // language rebuilds would rebuild the buttons inside the layout.
                model: [QT_TR_NOOP("1 плоскость\nбез фазы"), QT_TR_NOOP("1 плоскость\nс фазой"), QT_TR_NOOP("2 плоскости\nс фазой"), QT_TR_NOOP("Многоплоскостная\nбалансировка")]

                DesignButton {
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 82
                    text: qsTr(modelData)
                    onClicked: card.researchRequested(index)
                }
            }
        }
    }
}
