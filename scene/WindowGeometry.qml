import QtQuick
import Velkord

// The window's place, size and maximised state, kept in the settings store as
// "x,y,width,height,maximized" a moment after the last change and taken again at start where a
// screen still shows it.
QtObject {
    id: geometry

    required property Window window
    // Only the program's own window is remembered; tests and tools open windows of their own.
    property bool enabled: false

    // The stored placement, or null where the text is not one or its place is on no screen (a
    // monitor that has gone must not hide the window): at least its title bar and 100 px of its
    // width stay on a screen. The size is at least the window's least size.
    function placement(text: string, screens: var, minimumWidth: int, minimumHeight: int): var {
        const g = String(text).split(",").map(v => v.trim().length > 0 ? Number(v) : NaN)
        if (g.length !== 5 || g.some(v => !isFinite(v)))
            return null
        const onScreen = screens.some(sc => g[0] + 100 <= sc.virtualX + sc.width && g[0] + g[2] - 100 >= sc.virtualX
                                            && g[1] >= sc.virtualY - 10 && g[1] + 40 <= sc.virtualY + sc.height)
        if (!onScreen)
            return null
        return { x: g[0], y: g[1], width: Math.max(minimumWidth, g[2]), height: Math.max(minimumHeight, g[3]),
                 maximized: g[4] === 1 }
    }

    // The screens as Application.screens lists them.
    function restore(screens: var) {
        const p = placement(Settings.value("window_geometry", ""), Array.from(screens),
                            window.minimumWidth, window.minimumHeight)
        if (!p)
            return
        window.x = p.x
        window.y = p.y
        window.width = p.width
        window.height = p.height
        if (p.maximized)
            window.visibility = Window.Maximized
    }

    function store() {
        if (!enabled || window.visibility === Window.Minimized || window.visibility === Window.Hidden)
            return
        const maximized = window.visibility === Window.Maximized || window.visibility === Window.FullScreen
        // A maximized window keeps the size it had before, so it comes back to that when restored.
        const stored = String(Settings.value("window_geometry", "")).split(",")
        const normal = maximized && stored.length === 5 ? stored.slice(0, 4).join(",")
                                                         : window.x + "," + window.y + "," + window.width + "," + window.height
        Settings.setValue("window_geometry", normal + "," + (maximized ? 1 : 0))
    }

    // The geometry is written a moment after the last move or resize.
    readonly property Timer _delay: Timer {
        interval: 400
        onTriggered: geometry.store()
    }
    readonly property Connections _changes: Connections {
        target: geometry.enabled ? geometry.window : null
        function onXChanged() { geometry._delay.restart() }
        function onYChanged() { geometry._delay.restart() }
        function onWidthChanged() { geometry._delay.restart() }
        function onHeightChanged() { geometry._delay.restart() }
        function onVisibilityChanged() { geometry._delay.restart() }
    }
}
