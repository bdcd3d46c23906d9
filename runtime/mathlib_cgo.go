//go:build cgo

package runtime

// The math module's further functions from the C library, which Python's math module calls.

/*
#cgo LDFLAGS: -lm
#include <math.h>
*/
import "C"

func libSinh(x float64) float64  { return float64(C.sinh(C.double(x))) }
func libCosh(x float64) float64  { return float64(C.cosh(C.double(x))) }
func libTanh(x float64) float64  { return float64(C.tanh(C.double(x))) }
func libAsinh(x float64) float64 { return float64(C.asinh(C.double(x))) }
func libAcosh(x float64) float64 { return float64(C.acosh(C.double(x))) }
func libAtanh(x float64) float64 { return float64(C.atanh(C.double(x))) }
func libExpm1(x float64) float64 { return float64(C.expm1(C.double(x))) }
func libLog1p(x float64) float64 { return float64(C.log1p(C.double(x))) }
func libExp2(x float64) float64  { return float64(C.exp2(C.double(x))) }
func libCbrt(x float64) float64  { return float64(C.cbrt(C.double(x))) }
func libErf(x float64) float64   { return float64(C.erf(C.double(x))) }
func libErfc(x float64) float64  { return float64(C.erfc(C.double(x))) }
