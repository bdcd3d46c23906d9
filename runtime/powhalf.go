package runtime

import "math"

// x ** 1.5 and x ** -1.5 (the inverse cube of a distance in a simulation of gravity) are common
// enough that the switch to the C stack for pow is a large part of a program's time. For them
// the power is worked out here in double-double arithmetic, about 100 bits, and given only when
// that value lies within 0.4 ulp of a float: the C library's pow is off by less than 0.54 ulp,
// so the float next to it, 0.6 ulp or more away, cannot be what the library gives, and both give
// the float found here. Anything closer to halfway between two floats, and every argument that
// is not a positive normal float well inside the range, goes to the library.

// certainRounding is how far from a float, in ulps, the exact power may lie for that float to be
// the library's result.
const certainRounding = 0.4

// halfPower is x ** y for y of 1.5 or -1.5 when it can be given without the C library.
func halfPower(x, y float64) (float64, bool) {
	if !(x >= 0x1p-300 && x <= 0x1p300) || (y != 1.5 && y != -1.5) {
		return 0, false
	}
	// sqrt(x) = s + c: the square root is correctly rounded, x - s*s is exact with a fused
	// multiply-add, and c is the first-order correction (the next term is 2^-106 of s).
	s := math.Sqrt(x)
	c := math.FMA(-s, s, x) / (2 * s)
	// x * sqrt(x) = ph + pl.
	ph := x * s
	pl := math.FMA(x, s, -ph) + x*c
	hi, lo := ph, pl
	if y < 0 {
		// 1 / (ph + pl) = rh * (1 + rem) * (1 - pl/ph), where 1 - rh*ph = rem is exact.
		rh := 1 / ph
		rem := math.FMA(-rh, ph, 1)
		hi, lo = rh, rh*(rem-pl*rh)
	}
	result := hi + lo
	offBy := (hi - result) + lo // the exact power minus result, to within 2^-100 of it
	bits := math.Float64bits(result)
	if bits&(1<<52-1) == 0 {
		// A power of two: the float below it is nearer than an ulp of it.
		return 0, false
	}
	ulp := math.Float64frombits(bits&^(1<<52-1)) * 0x1p-52
	if math.Abs(offBy) > certainRounding*ulp {
		return 0, false
	}
	return result, true
}
