package runtime

import "math"

// vectorNorm is math.hypot of the coordinates (their absolute values, longest the largest) as
// Python computes it: scaled by a power of two so that the largest is below 1, the squares
// summed in double length, the square root corrected by one Newton step. Its result is
// Python's to the last digit.
func vectorNorm(coordinates []float64, longest float64, foundNaN bool) float64 {
	switch {
	case math.IsInf(longest, 0):
		return longest
	case foundNaN:
		return math.NaN()
	case longest == 0 || len(coordinates) <= 1:
		return longest
	}
	_, exponent := math.Frexp(longest)
	if exponent < -1023 {
		// The scale 2**-exponent would overflow: bring the subnormal values up first.
		for i := range coordinates {
			coordinates[i] /= smallestNormal
		}
		return smallestNormal * vectorNorm(coordinates, longest/smallestNormal, false)
	}
	scale := math.Ldexp(1, -exponent)
	sum, lostProducts, lostSums := 1.0, 0.0, 0.0
	add := func(product, productLow float64) {
		high := sum + product
		lostSums += (sum - high) + product
		lostProducts += productLow
		sum = high
	}
	for _, x := range coordinates {
		x *= scale
		square := x * x
		add(square, math.FMA(x, x, -square))
	}
	h := math.Sqrt(sum - 1 + (lostProducts + lostSums))
	square := -h * h
	add(square, math.FMA(-h, h, -square))
	h += (sum - 1 + (lostProducts + lostSums)) / (2 * h)
	return h / scale
}

// smallestNormal is the smallest positive float with a full mantissa.
const smallestNormal = 0x1p-1022
