//go:build !cgo

package runtime

import "math"

// Without cgo (CGO_ENABLED=0, or no C compiler) the float functions are Go's, which differ from
// the C library's correctly rounded results in the last digit for some arguments.

func libPow(x, y float64) float64   { return math.Pow(x, y) }
func libAtan2(y, x float64) float64 { return math.Atan2(y, x) }
func libExp(x float64) float64      { return math.Exp(x) }
func libLog(x float64) float64      { return math.Log(x) }
func libLog2(x float64) float64     { return math.Log2(x) }
func libLog10(x float64) float64    { return math.Log10(x) }
func libSin(x float64) float64      { return math.Sin(x) }
func libCos(x float64) float64      { return math.Cos(x) }
func libTan(x float64) float64      { return math.Tan(x) }
func libAsin(x float64) float64     { return math.Asin(x) }
func libAcos(x float64) float64     { return math.Acos(x) }
func libAtan(x float64) float64     { return math.Atan(x) }
