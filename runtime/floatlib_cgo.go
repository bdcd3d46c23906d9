//go:build cgo

package runtime

// The float functions come from the C library, which gives the correctly rounded results that
// Python's float operations and math module give; Go's math package differs in the last digit
// for many arguments. Each call costs a switch to the C stack (tens of nanoseconds).

/*
#cgo LDFLAGS: -lm
#include <math.h>
*/
import "C"

func libPow(x, y float64) float64 {
	if r, ok := halfPower(x, y); ok {
		return r
	}
	return cPow(x, y)
}

func cPow(x, y float64) float64 { return float64(C.pow(C.double(x), C.double(y))) }

func libAtan2(y, x float64) float64 { return float64(C.atan2(C.double(y), C.double(x))) }
func libExp(x float64) float64      { return float64(C.exp(C.double(x))) }
func libLog(x float64) float64      { return float64(C.log(C.double(x))) }
func libLog2(x float64) float64     { return float64(C.log2(C.double(x))) }
func libLog10(x float64) float64    { return float64(C.log10(C.double(x))) }
func libSin(x float64) float64      { return float64(C.sin(C.double(x))) }
func libCos(x float64) float64      { return float64(C.cos(C.double(x))) }
func libTan(x float64) float64      { return float64(C.tan(C.double(x))) }
func libAsin(x float64) float64     { return float64(C.asin(C.double(x))) }
func libAcos(x float64) float64     { return float64(C.acos(C.double(x))) }
func libAtan(x float64) float64     { return float64(C.atan(C.double(x))) }
