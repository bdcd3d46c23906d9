package runtime

import (
	"math"
	"math/big"
)

// The math module's functions beyond those of mathModule, with Python's results and errors.

// The hyperbolic and other functions of one float that Python takes from the C library.
var (
	MathSinh  = &FloatFunction{"sinh", libSinh, nil}
	MathCosh  = &FloatFunction{"cosh", libCosh, nil}
	MathTanh  = &FloatFunction{"tanh", libTanh, nil}
	MathAsinh = &FloatFunction{"asinh", libAsinh, nil}
	MathAcosh = &FloatFunction{"acosh", libAcosh, func(x float64) bool { return x >= 1 || math.IsNaN(x) }}
	MathAtanh = &FloatFunction{"atanh", libAtanh, func(x float64) bool { return math.Abs(x) < 1 || math.IsNaN(x) }}
	MathExpm1 = &FloatFunction{"expm1", libExpm1, nil}
	MathLog1p = &FloatFunction{"log1p", libLog1p, func(x float64) bool { return x > -1 || math.IsNaN(x) }}
	MathExp2  = &FloatFunction{"exp2", libExp2, nil}
	MathCbrt  = &FloatFunction{"cbrt", libCbrt, nil}
	MathErf   = &FloatFunction{"erf", libErf, nil}
	MathErfc  = &FloatFunction{"erfc", libErfc, nil}
)

func addMathFunctions(members map[string]any) {
	for _, f := range []*FloatFunction{MathSinh, MathCosh, MathTanh, MathAsinh, MathAcosh, MathAtanh,
		MathExpm1, MathLog1p, MathExp2, MathCbrt, MathErf, MathErfc} {
		members[f.name] = f.member()
	}
	members["isfinite"] = floatTest("isfinite", func(x float64) bool { return !math.IsInf(x, 0) && !math.IsNaN(x) })
	members["copysign"] = twoFloats("copysign", func(x, y float64) (float64, error) { return math.Copysign(x, y), nil })
	members["fmod"] = twoFloats("fmod", func(x, y float64) (float64, error) {
		if math.IsInf(y, 0) && !math.IsInf(x, 0) && !math.IsNaN(x) {
			return x, nil
		}
		r := math.Mod(x, y)
		if math.IsNaN(r) && !math.IsNaN(x) && !math.IsNaN(y) {
			return 0, domainError()
		}
		return r, nil
	})
	members["remainder"] = twoFloats("remainder", func(x, y float64) (float64, error) {
		r := math.Remainder(x, y)
		if math.IsNaN(r) && !math.IsNaN(x) && !math.IsNaN(y) {
			return 0, domainError()
		}
		return r, nil
	})
	members["nextafter"] = twoFloats("nextafter", func(x, y float64) (float64, error) { return math.Nextafter(x, y), nil })
	members["ulp"] = ModuleFunc(func(args ...any) (any, error) {
		x, err := oneReal("ulp", args)
		if err != nil {
			return nil, err
		}
		return ulp(x), nil
	})
	members["frexp"] = ModuleFunc(func(args ...any) (any, error) {
		x, err := oneReal("frexp", args)
		if err != nil {
			return nil, err
		}
		if x == 0 || math.IsInf(x, 0) || math.IsNaN(x) {
			return Pair(x, int64(0)), nil
		}
		m, e := math.Frexp(x)
		return Pair(m, int64(e)), nil
	})
	members["ldexp"] = ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("ldexp", args, 2, 2); err != nil {
			return nil, err
		}
		x, err := realArg(args[0])
		if err != nil {
			return nil, err
		}
		e, ok := intOf(args[1])
		if !ok {
			return nil, typeError("Expected an int as second argument to ldexp.")
		}
		if x == 0 || math.IsInf(x, 0) || math.IsNaN(x) {
			return x, nil
		}
		// Beyond these exponents every float overflows or vanishes; Go's Ldexp takes an int.
		e = clampInt(e, -2200, 2200)
		r := math.Ldexp(x, int(e))
		if math.IsInf(r, 0) {
			return nil, rangeError()
		}
		return r, nil
	})
	members["modf"] = ModuleFunc(func(args ...any) (any, error) {
		x, err := oneReal("modf", args)
		if err != nil {
			return nil, err
		}
		if math.IsInf(x, 0) {
			return Pair(math.Copysign(0, x), x), nil
		}
		whole, fraction := math.Modf(x)
		return Pair(fraction, whole), nil
	})
	members["isqrt"] = ModuleFunc(func(args ...any) (any, error) {
		n, err := oneInt("isqrt", args)
		if err != nil {
			return nil, err
		}
		if n < 0 {
			return nil, valueError("isqrt() argument must be nonnegative")
		}
		return boxInt(new(big.Int).Sqrt(big.NewInt(n)).Int64()), nil
	})
	members["lcm"] = ModuleFunc(func(args ...any) (any, error) {
		result := big.NewInt(1)
		for _, a := range args {
			n, err := strictInt(a)
			if err != nil {
				return nil, err
			}
			if n == 0 {
				result.SetInt64(0)
				continue
			}
			if result.Sign() == 0 {
				continue
			}
			m := new(big.Int).Abs(big.NewInt(n))
			gcd := new(big.Int).GCD(nil, nil, result, m)
			result.Mul(result, m.Quo(m, gcd))
		}
		return bigToInt(result)
	})
	members["comb"] = ModuleFunc(func(args ...any) (any, error) {
		n, k, err := countsArgs("comb", args, false)
		if err != nil {
			return nil, err
		}
		if k > n {
			return boxInt(0), nil
		}
		return bigToInt(new(big.Int).Binomial(n, k))
	})
	members["perm"] = ModuleFunc(func(args ...any) (any, error) {
		n, k, err := countsArgs("perm", args, true)
		if err != nil {
			return nil, err
		}
		if k > n {
			return boxInt(0), nil
		}
		if k == 0 {
			return boxInt(1), nil
		}
		return bigToInt(new(big.Int).MulRange(n-k+1, n))
	})
	members["prod"] = ModuleFunc(func(args ...any) (any, error) {
		if len(args) != 1 {
			return nil, typeError("prod() takes exactly 1 positional argument (%d given)", len(args))
		}
		elems, err := iterate(args[0])
		if err != nil {
			return nil, err
		}
		var product any = int64(1)
		for _, e := range elems {
			if product, err = Mul(product, e); err != nil {
				return nil, err
			}
		}
		return product, nil
	})
	members["fsum"] = ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("fsum", args, 1, 1); err != nil {
			return nil, err
		}
		elems, err := iterate(args[0])
		if err != nil {
			return nil, err
		}
		values := make([]float64, len(elems))
		for i, e := range elems {
			if values[i], err = realArg(e); err != nil {
				return nil, err
			}
		}
		return exactSum(values)
	})
	members["isclose"] = ModuleFunc(func(args ...any) (any, error) {
		if len(args) != 2 {
			return nil, typeError("isclose() takes exactly 2 positional arguments (%d given)", len(args))
		}
		a, b, err := twoReals("isclose", args)
		if err != nil {
			return nil, err
		}
		return isClose(a, b, 1e-09, 0), nil
	})
	members["dist"] = ModuleFunc(func(args ...any) (any, error) {
		if err := checkCount("dist", args, 2, 2); err != nil {
			return nil, err
		}
		p, ok := listOf(args[0])
		if !ok {
			return nil, typeError("dist(): argument 1 must be tuple, not %s", typeNameOf(args[0]))
		}
		q, ok := listOf(args[1])
		if !ok {
			return nil, typeError("dist(): argument 2 must be tuple, not %s", typeNameOf(args[1]))
		}
		if len(p) != len(q) {
			return nil, valueError("both points must have the same number of dimensions")
		}
		differences := make([]float64, len(p))
		longest, foundNaN := 0.0, false
		for i := range p {
			x, err := realArg(p[i])
			if err != nil {
				return nil, err
			}
			y, err := realArg(q[i])
			if err != nil {
				return nil, err
			}
			d := math.Abs(x - y)
			differences[i] = d
			foundNaN = foundNaN || math.IsNaN(d)
			longest = math.Max(longest, d)
		}
		return vectorNorm(differences, longest, foundNaN), nil
	})
}

// oneInt reads the single int argument of a one-argument function.
func oneInt(name string, args []any) (int64, error) {
	if err := checkCount(name, args, 1, 1); err != nil {
		return 0, err
	}
	return strictInt(args[0])
}

func twoFloats(name string, fn func(x, y float64) (float64, error)) ModuleFunc {
	return func(args ...any) (any, error) {
		x, y, err := twoReals(name, args)
		if err != nil {
			return nil, err
		}
		r, err := fn(x, y)
		if err != nil {
			return nil, err
		}
		return r, nil
	}
}

func clampInt(n, low, high int64) int64 {
	switch {
	case n < low:
		return low
	case n > high:
		return high
	}
	return n
}

func bigToInt(n *big.Int) (any, error) {
	if !n.IsInt64() {
		return nil, overflowError()
	}
	return boxInt(n.Int64()), nil
}

// ulp is the distance from |x| to the next float away from zero.
func ulp(x float64) float64 {
	switch {
	case math.IsNaN(x):
		return x
	case math.IsInf(x, 0):
		return math.Inf(1)
	}
	x = math.Abs(x)
	if x == math.MaxFloat64 {
		return x - math.Nextafter(x, 0)
	}
	return math.Nextafter(x, math.Inf(1)) - x
}

// countsArgs reads n and k of comb(n, k) and perm(n, k); perm(n) alone has k = n.
func countsArgs(name string, args []any, kOptional bool) (int64, int64, error) {
	low := 2
	if kOptional {
		low = 1
	}
	if err := checkCount(name, args, low, 2); err != nil {
		return 0, 0, err
	}
	n, err := strictInt(args[0])
	if err != nil {
		return 0, 0, err
	}
	k := n
	if len(args) == 2 && !(kOptional && args[1] == nil) {
		if k, err = strictInt(args[1]); err != nil {
			return 0, 0, err
		}
	} else if n < 0 {
		// perm(n) alone is factorial(n), with its message.
		return 0, 0, valueError("factorial() not defined for negative values")
	}
	if n < 0 {
		return 0, 0, valueError("n must be a non-negative integer")
	}
	if k < 0 {
		return 0, 0, valueError("k must be a non-negative integer")
	}
	return n, k, nil
}

func isClose(a, b, relTol, absTol float64) bool {
	if a == b {
		return true
	}
	if math.IsInf(a, 0) || math.IsInf(b, 0) {
		return false
	}
	diff := math.Abs(b - a)
	return diff <= math.Abs(relTol*b) || diff <= math.Abs(relTol*a) || diff <= absTol
}

// exactSum is math.fsum: the partials of Shewchuk's algorithm, each sum kept exactly, and the
// last rounding made half to even across them, as Python sums.
func exactSum(values []float64) (any, error) {
	var partials []float64
	specialSum, infSum := 0.0, 0.0
	for _, x := range values {
		original := x
		i := 0
		for _, y := range partials {
			if math.Abs(x) < math.Abs(y) {
				x, y = y, x
			}
			hi := x + y
			lo := y - (hi - x)
			if lo != 0 {
				partials[i] = lo
				i++
			}
			x = hi
		}
		partials = partials[:i]
		if x == 0 {
			continue
		}
		if math.IsInf(x, 0) || math.IsNaN(x) {
			// An infinite or NaN sum comes from an overflow or from such a value summed.
			if !math.IsInf(original, 0) && !math.IsNaN(original) {
				return nil, newError("OverflowError", "intermediate overflow in fsum")
			}
			if math.IsInf(original, 0) {
				infSum += original
			}
			specialSum += original
			partials = partials[:0]
			continue
		}
		partials = append(partials, x)
	}
	if specialSum != 0 {
		if math.IsNaN(infSum) {
			return nil, valueError("-inf + inf in fsum")
		}
		return specialSum, nil
	}
	n := len(partials)
	if n == 0 {
		return 0.0, nil
	}
	n--
	hi, lo := partials[n], 0.0
	for n > 0 {
		x := hi
		n--
		y := partials[n]
		hi = x + y
		lo = y - (hi - x)
		if lo != 0 {
			break
		}
	}
	if n > 0 && ((lo < 0 && partials[n-1] < 0) || (lo > 0 && partials[n-1] > 0)) {
		y := lo * 2
		x := hi + y
		if y == x-hi {
			hi = x
		}
	}
	return hi, nil
}
