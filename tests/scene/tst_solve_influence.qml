import QtQuick
import Velkord
import QtTest

// Tools.solveInfluence and placeWeights as a document or script calls them: plain JS
// objects in, plain objects out with the angles in degrees as stored; a refused problem an
// empty object and the backend's error.
TestCase {
    name: "SolveInfluence"

    function ph(amplitude, phase) { return { amplitude: amplitude, phase: phase } }

    SignalSpy {
        id: errors
        target: Tools
        signalName: "error"
    }

    // Plane 1 moves point A only (1/g at 0°), plane 2 point B only (2/g at 90°): by hand
    // W1 = −(10∠30°)/1 = 10 g∠210°, W2 = −(4∠0°)/(2∠90°) = 2 g∠90°.
    function test_solve() {
        errors.clear()
        const r = Tools.solveInfluence({
            coefficients: [[ph(1, 0), ph(0, 0)], [ph(0, 0), ph(2, 90)]],
            initial: [ph(10, 30), ph(4, 0)],
            method: "minmax",
            maxMass: [20, null]
        })
        compare(errors.count, 0)
        compare(r.weights.length, 2)
        fuzzyCompare(r.weights[0].mass, 10, 1e-6)
        fuzzyCompare(r.weights[0].angle, 210, 1e-4)
        fuzzyCompare(r.weights[1].mass, 2, 1e-6)
        fuzzyCompare(r.weights[1].angle, 90, 1e-4)
        fuzzyCompare(r.condition, 2, 1e-9)
        compare(r.singular.length, 2)
        compare(r.dependent.length, 0)
        verify(r.residual[0].amplitude < 1e-6)
    }

    function test_place() {
        errors.clear()
        const r = Tools.placeWeights({
            coefficients: [[ph(1, 0), ph(0, 0)], [ph(0, 0), ph(2, 90)]],
            initial: [ph(10, 30), ph(4, 0)],
            holes: [12, 12], stock: [1, 2, 5], maxWeights: 1, objective: "squares"
        })
        compare(errors.count, 0)
        verify(r.proven)
        compare(r.placed.length, 2)
        compare(r.placed[1].angle, 90)
        compare(r.placed[1].mass, 2)
    }

    function test_refused() {
        errors.clear()
        const r = Tools.solveInfluence({ coefficients: [[ph(1, 0)]], initial: [ph(1, 0)] })
        compare(Object.keys(r).length, 0)
        compare(errors.count, 1)
        verify(errors.signalArguments[0][0].indexOf("method") === 0)
    }
}
