//go:build cgo

package runtime

import (
	"math"
	"math/rand"
	"testing"
)

// Wherever the double-double power answers, it gives the C library's result bit for bit: on
// random floats across the range it covers, on squares and near-squares (exact or nearly exact
// powers), and next to its edges. It answers for most arguments, or it would save nothing.
func TestHalfPowerMatchesTheLibrary(t *testing.T) {
	rng := rand.New(rand.NewSource(9))
	values := []float64{1, 4, 0.25, 2, 3, 0x1p-300, 0x1p300, math.Nextafter(0x1p-300, 0), math.Nextafter(0x1p300, math.Inf(1)), 1e-10, 6.25}
	for i := 0; i < 300000; i++ {
		values = append(values, math.Ldexp(1+rng.Float64(), rng.Intn(1200)-600), rng.Float64()*10)
		square := float64(rng.Intn(1 << 26))
		values = append(values, square*square, math.Nextafter(square*square, 0))
	}
	answered := 0
	for _, x := range values {
		for _, y := range []float64{1.5, -1.5} {
			got, ok := halfPower(x, y)
			if !ok {
				continue
			}
			answered++
			if want := cPow(x, y); math.Float64bits(got) != math.Float64bits(want) {
				t.Fatalf("%v ** %v: %v, the library gives %v", x, y, got, want)
			}
		}
	}
	if answered < len(values) {
		t.Errorf("answered %d of %d", answered, 2*len(values))
	}
	if _, ok := halfPower(2, 2.5); ok {
		t.Error("answered for another exponent")
	}
}
