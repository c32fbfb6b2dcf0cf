import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ApplicationWindow {
    id: window

    property int selected: -1

    width: 1440
    height: 960
    minimumWidth: 1150
    minimumHeight: 720
    visible: true
    title: Qt.application.displayName
    color: "#edf2f7"
    font.family: "Segoe UI"
    font.pixelSize: 20
    palette.window: "#edf2f7"
    palette.windowText: "#26374d"
    palette.text: "#26374d"
    palette.buttonText: "#26374d"
    palette.base: "#ffffff"
    palette.button: "#ffffff"
    palette.highlight: "#0e9296"
    palette.highlightedText: "#ffffff"

    header: Rectangle {
        height: 146
        color: "#14263d"

        Label {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 20
            text: window.title
            color: "white"
            font.pixelSize: 26
            font.bold: true
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 100, 920)
        height: 360
        radius: 24
        color: "white"
        border.color: "#dce5ee"

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 40
            spacing: 22

            Label {
                Layout.fillWidth: true
                text: qsTr("Точная балансировка. Понятный процесс.")
                font.pixelSize: 32
                font.bold: true
                wrapMode: Text.WordWrap
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Выберите метод и начните новое исследование. Все измерения и результаты будут сохранены в одном проекте.")
                color: "#697b91"
                font.pixelSize: 21
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: [qsTr("1 плоскость\nбез фазы"), qsTr("1 плоскость\nс фазой"), qsTr("2 плоскости\nс фазой")]
                    Button {
                        required property int index
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 82
                        text: modelData
                        onClicked: window.selected = balancer.createSession(index)
                    }
                }
            }
        }
    }
}
