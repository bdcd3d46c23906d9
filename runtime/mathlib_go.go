//go:build !cgo

package runtime

import "math"

// Without cgo the math module's further functions are Go's, which may differ from the C
// library's in the last digit.

func libSinh(x float64) float64  { return math.Sinh(x) }
func libCosh(x float64) float64  { return math.Cosh(x) }
func libTanh(x float64) float64  { return math.Tanh(x) }
func libAsinh(x float64) float64 { return math.Asinh(x) }
func libAcosh(x float64) float64 { return math.Acosh(x) }
func libAtanh(x float64) float64 { return math.Atanh(x) }
func libExpm1(x float64) float64 { return math.Expm1(x) }
func libLog1p(x float64) float64 { return math.Log1p(x) }
func libExp2(x float64) float64  { return math.Exp2(x) }
func libCbrt(x float64) float64  { return math.Cbrt(x) }
func libErf(x float64) float64   { return math.Erf(x) }
func libErfc(x float64) float64  { return math.Erfc(x) }
