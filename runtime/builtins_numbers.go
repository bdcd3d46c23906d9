package runtime

import (
	"math"
	"math/big"
	"strconv"
	"unicode/utf8"
)

// Round is round(x) and round(x, ndigits): halves go to the even neighbour, and with ndigits
// the result is the float nearest to the exact decimal value of x rounded, as Python gives it
// (round(2.675, 2) is 2.67, since 2.675 is stored a little below it).
func Round(args ...any) (any, error) {
	switch len(args) {
	case 0:
		return nil, typeError("round() missing required argument 'number' (pos 1)")
	case 1, 2:
	default:
		return nil, typeError("round() takes at most 2 arguments (%d given)", len(args))
	}
	i, f, kind := numberOf(args[0])
	if kind == notNumber {
		return nil, typeError("type %s doesn't define __round__ method", typeNameOf(args[0]))
	}
	if len(args) == 1 || args[1] == nil {
		if kind == intNumber {
			return boxInt(i), nil
		}
		return truncToInt(math.RoundToEven(f))
	}
	ndigits, err := strictInt(args[1])
	if err != nil {
		return nil, err
	}
	if kind == intNumber {
		return roundInt(i, ndigits)
	}
	return roundFloat(f, ndigits)
}

// roundInt rounds an int to a multiple of 10**-ndigits, halves to the even multiple.
func roundInt(n, ndigits int64) (any, error) {
	if ndigits >= 0 {
		return boxInt(n), nil
	}
	if ndigits < -19 {
		return boxInt(0), nil
	}
	unit := new(big.Int).Exp(big.NewInt(10), big.NewInt(-ndigits), nil)
	rounded := roundRatToEven(new(big.Rat).SetFrac(big.NewInt(n), unit))
	rounded.Mul(rounded, unit)
	if !rounded.IsInt64() {
		return nil, overflowError()
	}
	return boxInt(rounded.Int64()), nil
}

func roundFloat(x float64, ndigits int64) (any, error) {
	if math.IsNaN(x) || math.IsInf(x, 0) || x == 0 {
		return boxFloat(x), nil
	}
	// Beyond these the result is x itself (every digit kept) or zero (every digit dropped).
	if ndigits > 323 {
		return boxFloat(x), nil
	}
	if ndigits < -308 {
		return boxFloat(math.Copysign(0, x)), nil
	}
	exact := new(big.Rat).SetFloat64(x)
	scale := new(big.Rat).SetInt(new(big.Int).Exp(big.NewInt(10), big.NewInt(absInt(ndigits)), nil))
	if ndigits >= 0 {
		exact.Mul(exact, scale)
	} else {
		exact.Quo(exact, scale)
	}
	result := new(big.Rat).SetInt(roundRatToEven(exact))
	if ndigits >= 0 {
		result.Quo(result, scale)
	} else {
		result.Mul(result, scale)
	}
	r, _ := result.Float64()
	if math.IsInf(r, 0) {
		return nil, newError("OverflowError", "rounded value too large to represent")
	}
	return boxFloat(math.Copysign(r, x)), nil
}

// roundRatToEven rounds a fraction to the nearest integer, a half to the even one.
func roundRatToEven(r *big.Rat) *big.Int {
	quotient, remainder := new(big.Int).QuoRem(r.Num(), r.Denom(), new(big.Int))
	twice := new(big.Int).Abs(remainder)
	twice.Lsh(twice, 1)
	switch twice.Cmp(r.Denom()) {
	case 1:
	case 0:
		if quotient.Bit(0) == 0 {
			return quotient
		}
	default:
		return quotient
	}
	if r.Sign() < 0 {
		return quotient.Sub(quotient, big.NewInt(1))
	}
	return quotient.Add(quotient, big.NewInt(1))
}

func absInt(n int64) int64 {
	if n < 0 {
		return -n
	}
	return n
}

// Divmod is divmod(a, b): the floor quotient and the remainder, a tuple of two.
func Divmod(args ...any) (any, error) {
	if len(args) != 2 {
		return nil, typeError("divmod expected 2 arguments, got %d", len(args))
	}
	a, b := args[0], args[1]
	_, _, _, y, isFloat, both := numbers2(a, b)
	if !both {
		return nil, unsupported("divmod()", a, b)
	}
	if isFloat && y == 0 {
		return nil, zeroDivision("float divmod()")
	}
	q, err := FloorDiv(a, b)
	if err != nil {
		return nil, err
	}
	r, err := Mod(a, b)
	if err != nil {
		return nil, err
	}
	return Pair(q, r), nil
}

// PowBuiltin is pow(base, exp) (as `**`) and pow(base, exp, mod) on ints: the power modulo mod,
// with the modular inverse for a negative exponent.
func PowBuiltin(args ...any) (any, error) {
	switch len(args) {
	case 0:
		return nil, typeError("pow() missing required argument 'base' (pos 1)")
	case 1:
		return nil, typeError("pow() missing required argument 'exp' (pos 2)")
	case 2:
		return Pow(args[0], args[1])
	case 3:
	default:
		return nil, typeError("pow() takes at most 3 arguments (%d given)", len(args))
	}
	if args[2] == nil {
		return Pow(args[0], args[1])
	}
	var ints [3]int64
	for i, a := range args {
		_, _, kind := numberOf(a)
		switch kind {
		case notNumber:
			return nil, typeError("unsupported operand type(s) for ** or pow(): '%s', '%s', '%s'",
				typeNameOf(args[0]), typeNameOf(args[1]), typeNameOf(args[2]))
		case floatNumber:
			return nil, typeError("pow() 3rd argument not allowed unless all arguments are integers")
		}
		ints[i], _ = intOf(a)
	}
	base, exp, mod := big.NewInt(ints[0]), big.NewInt(ints[1]), big.NewInt(ints[2])
	if mod.Sign() == 0 {
		return nil, valueError("pow() 3rd argument cannot be 0")
	}
	positiveMod := new(big.Int).Abs(mod)
	if exp.Sign() < 0 {
		inverse := new(big.Int).ModInverse(new(big.Int).Mod(base, positiveMod), positiveMod)
		if inverse == nil {
			return nil, valueError("base is not invertible for the given modulus")
		}
		base, exp = inverse, exp.Neg(exp)
	}
	r := new(big.Int).Exp(base, exp, positiveMod)
	// The result takes the sign of the modulus, as Python's % does.
	if mod.Sign() < 0 && r.Sign() != 0 {
		r.Add(r, mod)
	}
	return boxInt(r.Int64()), nil
}

// Hex, Oct and Bin are hex(n), oct(n) and bin(n): the int in that base with its prefix.
func Hex(args ...any) (any, error) { return intInBase("hex", "0x", 16, args) }
func Oct(args ...any) (any, error) { return intInBase("oct", "0o", 8, args) }
func Bin(args ...any) (any, error) { return intInBase("bin", "0b", 2, args) }

func intInBase(name, prefix string, base int, args []any) (any, error) {
	n, err := oneInt(name, args)
	if err != nil {
		return nil, err
	}
	magnitude := strconv.FormatUint(uint64(absInt(n)), base)
	if n == math.MinInt64 {
		magnitude = strconv.FormatUint(1<<63, base)
	}
	if n < 0 {
		return "-" + prefix + magnitude, nil
	}
	return prefix + magnitude, nil
}

// Ord is ord(c): the code point of a one-character string.
func Ord(args ...any) (any, error) {
	if err := checkCount("ord", args, 1, 1); err != nil {
		return nil, err
	}
	s, ok := args[0].(string)
	if !ok {
		return nil, typeError("ord() expected string of length 1, but %s found", typeNameOf(args[0]))
	}
	r, size := utf8.DecodeRuneInString(s)
	if size == 0 || size != len(s) {
		return nil, typeError("ord() expected a character, but string of length %d found", runeLen(s))
	}
	return boxInt(int64(r)), nil
}

// Chr is chr(i): the one-character string of a code point.
func Chr(args ...any) (any, error) {
	n, err := oneInt("chr", args)
	if err != nil {
		return nil, err
	}
	if n < 0 || n > utf8.MaxRune {
		return nil, valueError("chr() arg not in range(0x110000)")
	}
	return string(rune(n)), nil
}

// Repr is repr(x): the text of x as it shows inside a list, strings quoted.
func Repr(args ...any) (any, error) {
	if err := checkCount("repr", args, 1, 1); err != nil {
		return nil, err
	}
	return reprOf(args[0]), nil
}

// FormatBuiltin is format(value) and format(value, spec): the value laid out by a format spec
// as an f-string placeholder lays it out.
func FormatBuiltin(args ...any) (any, error) {
	if len(args) == 0 || len(args) > 2 {
		return nil, checkCount("format", args, 1, 2)
	}
	spec := ""
	if len(args) == 2 {
		s, ok := args[1].(string)
		if !ok {
			return nil, typeError("format() argument 2 must be str, not %s", typeNameOf(args[1]))
		}
		spec = s
	}
	if spec == "" {
		return textOf(args[0]), nil
	}
	return formatValue(args[0], spec)
}
