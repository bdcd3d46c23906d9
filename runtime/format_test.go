package runtime

import (
	"math"
	"math/rand"
	"strconv"
	"strings"
	"testing"
)

// formatOutcome is the formatted text, or the text of the error Format raised.
func formatOutcome(v any, spec string) (out string) {
	defer func() {
		if r := recover(); r != nil {
			out = r.(*PError).Error()
		}
	}()
	return Format(v, spec)
}

// The expected texts are Python's format(value, spec).
func TestFormatSpecs(t *testing.T) {
	for _, c := range []struct {
		value any
		spec  string
		want  string
	}{
		{int64(0), "", "0"},
		{math.MaxFloat64, "%", "inf%"},
		{-math.MaxFloat64, ".1%", "-inf%"},
		{math.Inf(1), "%", "inf%"},
		{int64(7), "", "7"},
		{int64(-42), "d", "-42"},
		{int64(1234567), "d", "1234567"},
		{int64(-1234567), "5", "-1234567"},
		{int64(255), "5", "  255"},
		{int64(9223372036854775807), "<6", "9223372036854775807"},
		{int64(-9223372036854775808), "<6", "-9223372036854775808"},
		{true, "^7", "   1   "},
		{int64(0), "^7", "   0   "},
		{int64(7), "=+8", "+      7"},
		{int64(-42), "=+8", "-     42"},
		{int64(1234567), "*>9", "**1234567"},
		{int64(-1234567), "*>9", "*-1234567"},
		{int64(255), "+", "+255"},
		{int64(9223372036854775807), "+", "+9223372036854775807"},
		{int64(-9223372036854775808), " ", "-9223372036854775808"},
		{true, " ", " 1"},
		{int64(0), "-", "0"},
		{int64(7), "-", "7"},
		{int64(-42), ",", "-42"},
		{int64(1234567), ",", "1,234,567"},
		{int64(-1234567), "_", "-1_234_567"},
		{int64(255), "_", "255"},
		{int64(9223372036854775807), "010,", "9,223,372,036,854,775,807"},
		{int64(-9223372036854775808), "010,", "-9,223,372,036,854,775,808"},
		{true, "08,", "0,000,001"},
		{int64(0), "08,", "0,000,000"},
		{int64(7), "09,", "0,000,007"},
		{int64(-42), "09,", "-0,000,042"},
		{int64(1234567), "012_", "0_001_234_567"},
		{int64(-1234567), "012_", "-001_234_567"},
		{int64(255), "b", "11111111"},
		{int64(9223372036854775807), "b", "111111111111111111111111111111111111111111111111111111111111111"},
		{int64(-9223372036854775808), "#b", "-0b1000000000000000000000000000000000000000000000000000000000000000"},
		{true, "#b", "0b1"},
		{int64(0), "o", "0"},
		{int64(7), "o", "7"},
		{int64(-42), "#o", "-0o52"},
		{int64(1234567), "#o", "0o4553207"},
		{int64(-1234567), "x", "-12d687"},
		{int64(255), "x", "ff"},
		{int64(9223372036854775807), "#X", "0X7FFFFFFFFFFFFFFF"},
		{int64(-9223372036854775808), "#X", "-0X8000000000000000"},
		{true, "_x", "1"},
		{int64(0), "_x", "0"},
		{int64(7), "#012_x", "0x0_0000_0007"},
		{int64(-42), "#012_x", "-0x0000_002a"},
		{int64(1234567), "08b", "100101101011010000111"},
		{int64(-1234567), "08b", "-100101101011010000111"},
		{int64(255), "e", "2.550000e+02"},
		{int64(9223372036854775807), "e", "9.223372e+18"},
		{int64(-9223372036854775808), ".2f", "-9223372036854775808.00"},
		{true, ".2f", "1.00"},
		{int64(0), ".1%", "0.0%"},
		{int64(7), ".1%", "700.0%"},
		{int64(-42), "g", "-42"},
		{int64(1234567), "g", "1.23457e+06"},
		{int64(955), "c", "λ"},
		{int64(255), "c", "ÿ"},
		{int64(9223372036854775807), "n", "9223372036854775807"},
		{int64(-9223372036854775808), "n", "-9223372036854775808"},
		{true, ">+10,d", "        +1"},
		{int64(0), ">+10,d", "        +0"},
		{int64(7), "0", "7"},
		{int64(-42), "0", "-42"},
		{int64(1234567), "07", "1234567"},
		{int64(-1234567), "07", "-1234567"},
		{int64(255), "-08", "00000255"},
		{int64(9223372036854775807), "-08", "9223372036854775807"},
		{int64(-9223372036854775808), "^010", "-9223372036854775808"},
		{true, "^010", "0000100000"},
		{int64(0), "010", "0000000000"},
		{int64(7), "010", "0000000007"},
		{0.0, "", "0.0"},
		{math.Copysign(0, -1), "", "-0.0"},
		{3.14159, "", "3.14159"},
		{-2.5, ".2f", "-2.50"},
		{1234567.891, ".2f", "1234567.89"},
		{0.000123456, ".2f", "0.00"},
		{1e+16, ".0f", "10000000000000000"},
		{1e-05, ".0f", "0"},
		{2.0, ".0f", "2"},
		{100.0, "#.0f", "100."},
		{0.5, "#.0f", "0."},
		{1.5, "#.0f", "2."},
		{2.5, "8.3f", "   2.500"},
		{123456789.0, "8.3f", "123456789.000"},
		{math.Inf(1), "8.3f", "     inf"},
		{math.Inf(-1), "08.3f", "-0000inf"},
		{math.NaN(), "08.3f", "00000nan"},
		{0.1, "08.3f", "0000.100"},
		{0.3333333333333333, "+.1e", "+3.3e-01"},
		{9.995, "+.1e", "+1.0e+01"},
		{-0.0001, "+.1e", "-1.0e-04"},
		{0.0, "E", "0.000000E+00"},
		{math.Copysign(0, -1), "E", "-0.000000E+00"},
		{3.14159, "E", "3.141590E+00"},
		{-2.5, ".3", "-2.5"},
		{1234567.891, ".3", "1.23e+06"},
		{0.000123456, ".3", "0.000123"},
		{1e+16, ".2", "1e+16"},
		{1e-05, ".2", "1e-05"},
		{2.0, ".2", "2.0"},
		{100.0, ".1", "1e+02"},
		{0.5, ".1", "0.5"},
		{1.5, ".1", "2e+00"},
		{2.5, "g", "2.5"},
		{123456789.0, "g", "1.23457e+08"},
		{math.Inf(1), "g", "inf"},
		{math.Inf(-1), ".3g", "-inf"},
		{math.NaN(), ".3g", "nan"},
		{0.1, ".3g", "0.1"},
		{0.3333333333333333, "#g", "0.333333"},
		{9.995, "#g", "9.99500"},
		{-0.0001, "#g", "-0.000100000"},
		{0.0, "#.3g", "0.00"},
		{math.Copysign(0, -1), "#.3g", "-0.00"},
		{3.14159, "#.3g", "3.14"},
		{-2.5, "G", "-2.5"},
		{1234567.891, "G", "1.23457E+06"},
		{0.000123456, "G", "0.000123456"},
		{1e+16, ".10g", "1e+16"},
		{1e-05, ".10g", "1e-05"},
		{2.0, ".10g", "2"},
		{100.0, ",", "100.0"},
		{0.5, ",", "0.5"},
		{1.5, ",", "1.5"},
		{2.5, ",.2f", "2.50"},
		{123456789.0, ",.2f", "123,456,789.00"},
		{math.Inf(1), ",.2f", "inf"},
		{math.Inf(-1), "_.1f", "-inf"},
		{math.NaN(), "_.1f", "nan"},
		{0.1, "_.1f", "0.1"},
		{0.3333333333333333, "015,.2f", "0,000,000,000.33"},
		{9.995, "015,.2f", "0,000,000,009.99"},
		{-0.0001, "015,.2f", "-000,000,000.00"},
		{0.0, "%", "0.000000%"},
		{math.Copysign(0, -1), "%", "-0.000000%"},
		{3.14159, "%", "314.159000%"},
		{-2.5, ".1%", "-250.0%"},
		{1234567.891, ".1%", "123456789.1%"},
		{0.000123456, ".1%", "0.0%"},
		{1e+16, "z.1f", "10000000000000000.0"},
		{1e-05, "z.1f", "0.0"},
		{2.0, "z.1f", "2.0"},
		{100.0, "z", "100.0"},
		{0.5, "z", "0.5"},
		{1.5, "z", "1.5"},
		{2.5, "+", "+2.5"},
		{123456789.0, "+", "+123456789.0"},
		{math.Inf(1), "+", "+inf"},
		{math.Inf(-1), " .2f", "-inf"},
		{math.NaN(), " .2f", " nan"},
		{0.1, " .2f", " 0.10"},
		{0.3333333333333333, ">10", "0.3333333333333333"},
		{9.995, ">10", "     9.995"},
		{-0.0001, ">10", "   -0.0001"},
		{0.0, "<10.1f", "0.0       "},
		{math.Copysign(0, -1), "<10.1f", "-0.0      "},
		{3.14159, "<10.1f", "3.1       "},
		{-2.5, "^10.2e", "-2.50e+00 "},
		{1234567.891, "^10.2e", " 1.23e+06 "},
		{0.000123456, "^10.2e", " 1.23e-04 "},
		{1e+16, "*^12,.1f", "10,000,000,000,000,000.0"},
		{1e-05, "*^12,.1f", "****0.0*****"},
		{2.0, "*^12,.1f", "****2.0*****"},
		{"ab", "é^7", "ééabééé"},
		{int64(-42), "€=9", "-€€€€€€42"},
		{"x", "😀<4", "x😀😀😀"},
		{int64(7), "_>65", strings.Repeat("_", 64) + "7"},
		{100.0, "n", "100"},
		{0.5, "n", "0.5"},
		{1.5, "n", "1.5"},
		{2.5, "010", "00000002.5"},
		{123456789.0, "010", "123456789.0"},
		{math.Inf(1), "010", "0000000inf"},
		{math.Inf(-1), "e", "-inf"},
		{math.NaN(), "e", "nan"},
		{0.1, "e", "1.000000e-01"},
		{0.3333333333333333, ".0e", "3e-01"},
		{9.995, ".0e", "1e+01"},
		{-0.0001, ".0e", "-1e-04"},
		{0.0, "#.0e", "0.e+00"},
		{math.Copysign(0, -1), "#.0e", "-0.e+00"},
		{3.14159, "#.0e", "3.e+00"},
		{-2.5, "010.2%", "-00250.00%"},
		{1234567.891, "010.2%", "123456789.10%"},
		{0.000123456, "010.2%", "000000.01%"},
		{1e+16, "-", "1e+16"},
		{1e-05, "-", "1e-05"},
		{2.0, "-", "2.0"},
		{100.0, ".15", "100.0"},
		{0.5, ".15", "0.5"},
		{1.5, ".15", "1.5"},
		{2.5, ".17g", "2.5"},
		{123456789.0, ".17g", "123456789"},
		{math.Inf(1), ".17g", "inf"},
		{math.Inf(-1), "f", "-inf"},
		{math.NaN(), "f", "nan"},
		{0.1, "f", "0.100000"},
		{0.3333333333333333, "F", "0.333333"},
		{9.995, "F", "9.995000"},
		{-0.0001, "F", "-0.000100"},
		{"item", "", "item"},
		{"", "", ""},
		{"ünï", "s", "ünï"},
		{"widget", "s", "widget"},
		{"item", "<8", "item    "},
		{"", "<8", "        "},
		{"ünï", ">8", "     ünï"},
		{"widget", ">8", "  widget"},
		{"item", "^8", "  item  "},
		{"", "^8", "        "},
		{"ünï", "^7", "  ünï  "},
		{"widget", "^7", "widget "},
		{"item", "*^9", "**item***"},
		{"", "*^9", "*********"},
		{"ünï", ".2", "ün"},
		{"widget", ".2", "wi"},
		{"item", ">6.3", "   ite"},
		{"", ">6.3", "      "},
		{"ünï", "05", "ünï00"},
		{"widget", "05", "widget"},
		{"item", "<05", "item0"},
		{"", "<05", "00000"},
		{"ünï", "x>5", "xxünï"},
		{"widget", "x>5", "widget"},
		{"item", "\u00e9^5", "itemé"},
		{"", "\u00e9^5", "ééééé"},
		{int64(1500), ">6,", " 1,500"},
		{239.88, ">10,.2f", "    239.88"},
		{0.017343713867262776, ".1%", "1.7%"},
		{259.5, ".1f", "259.5"},
		{"item", "<8", "item    "},
		{"", ">6", "      "},
		{int64(1), "abc", "ValueError: Invalid format specifier 'abc' for object of type 'int'"},
		{int64(1), "q", "ValueError: Unknown format code 'q' for object of type 'int'"},
		{1.5, "d", "ValueError: Unknown format code 'd' for object of type 'float'"},
		{"a", "d", "ValueError: Unknown format code 'd' for object of type 'str'"},
		{"a", "=5", "ValueError: '=' alignment not allowed in string format specifier"},
		{"a", "+", "ValueError: Sign not allowed in string format specifier"},
		{"a", "#", "ValueError: Alternate form (#) not allowed in string format specifier"},
		{"a", ",", "ValueError: Cannot specify ',' with 's'."},
		{int64(1), ".", "ValueError: Format specifier missing precision"},
		{int64(1), ",_", "ValueError: Cannot specify both ',' and '_'."},
		{int64(1), ".2", "ValueError: Precision not allowed in integer format specifier"},
		{int64(1), "+c", "ValueError: Sign not allowed with integer format specifier 'c'"},
		{int64(1), ",x", "ValueError: Cannot specify ',' with 'x'."},
		{int64(1), ",n", "ValueError: Cannot specify ',' with 'n'."},
		{nil, ">3", "TypeError: unsupported format string passed to NoneType.__format__"},
		{NewList(int64(1)), ">3", "TypeError: unsupported format string passed to list.__format__"},
		{int64(1), "_n", "ValueError: Cannot specify '_' with 'n'."},
		{1.5, "_x", "ValueError: Unknown format code 'x' for object of type 'float'"},
		{int64(1), "z", "ValueError: Negative zero coercion (z) not allowed in integer format specifier"},
		{int64(1), "1000000000000000000000", "ValueError: Too many decimal digits in format string"},
		{true, "s", "ValueError: Unknown format code 's' for object of type 'bool'"},
		{"a", "z", "ValueError: Negative zero coercion (z) not allowed in string format specifier"},
		{1.5, ",n", "ValueError: Cannot specify ',' with 'n'."},
		{int64(1), "#c", "ValueError: Alternate form (#) not allowed with integer format specifier 'c'"},
		{int64(-1), "c", "OverflowError: %c arg not in range(0x110000)"},
		{DictOf("a", int64(1)), "<3", "TypeError: unsupported format string passed to dict.__format__"},
		{"hello world", "*> 01.0", "ValueError: Space not allowed in string format specifier"},
		{1.234e-05, "*^z_.0E", "1E-05"},
		{math.Copysign(0, -1), "z#012.12E", "0.000000000000E+00"},
		{1e-07, ">-#,", "1.e-07"},
		{1e+16, "+08,.12G", "+001E+16"},
		{int64(1234567), "0^-12,.1G", "0001E+060000"},
		{-2.5e-300, "*=5_.1G", "-2E-300"},
		{5e-324, "-0_.0E", "5E-324"},
	} {
		if got := formatOutcome(c.value, c.spec); got != c.want {
			t.Errorf("Format(%s, %q) = %q, want %q", reprOf(c.value), c.spec, got, c.want)
		}
	}
}

// An empty spec is str() of the value; a conversion makes a text of the value (repr for 'r', str
// for 's', the ASCII repr for 'a'), and the format spec then lays that text out. A leading '!' in
// a format spec is a fill character.
func TestFormatConversions(t *testing.T) {
	for _, c := range []struct {
		value      any
		conversion rune
		spec       string
		want       string
	}{
		{nil, 0, "", "None"},
		{2.0, 0, "", "2.0"},
		{NewList("a", int64(1)), 0, "", "['a', 1]"},
		{"it's", 'r', "", `"it's"`},
		{"a", 'r', ">5", "  'a'"},
		{int64(7), 'r', "*^5", "**7**"},
		{"ünï", 'a', "", `'\xfcn\xef'`},
		{int64(3), 's', "03", "300"},
		{nil, 's', ">6", "  None"},
		{nil, 0, ">6", "TypeError: unsupported format string passed to NoneType.__format__"},
		{int64(3), 0, "!<5", "3!!!!"},
		{"a", 0, "!^5", "!!a!!"},
		{"a", 'x', "", "ValueError: Unknown conversion specifier x"},
	} {
		got := func() (out string) {
			defer func() {
				if r := recover(); r != nil {
					out = r.(*PError).Error()
				}
			}()
			v := c.value
			if c.conversion != 0 {
				v = Convert(v, c.conversion)
			}
			return Format(v, c.spec)
		}()
		if got != c.want {
			t.Errorf("Format(%s, %q, %q) = %q, want %q", reprOf(c.value), c.conversion, c.spec, got, c.want)
		}
	}
}

// The fast fixed form equals strconv's at every precision, on random numbers of every size and
// on the numbers that round up to a power of ten.
func TestFixedFloatMatchesStrconv(t *testing.T) {
	rng := rand.New(rand.NewSource(7))
	values := []float64{0.5, 0.05, 0.005, 0.0999, 9.9996, 99.995, 0.125, 2.675, 1e17, 9.999999999999999e17, 123456789.987654321, 1e-20, -0.0049, -2.5, 1, 10, 9.999999999999998, 999999.9999999}
	for i := 0; i < 3000; i++ {
		values = append(values, math.Float64frombits(rng.Uint64()), rng.Float64()*math.Pow(10, float64(rng.Intn(40)-20)))
	}
	for _, x := range values {
		for p := 0; p <= 20; p++ {
			if got, want := fixedFloat(x, p), strconv.FormatFloat(x, 'f', p, 64); got != want {
				t.Fatalf("fixedFloat(%v, %d) = %s, want %s", x, p, got, want)
			}
		}
	}
}

// The exponent form taken straight from strconv equals the one assembled from the rounded
// digits, which the alternate form (a point even without decimals) still uses.
func TestExponentFormMatchesItsDigits(t *testing.T) {
	rng := rand.New(rand.NewSource(8))
	values := []float64{0, 1, 9.5, 0.5, 2.5e-300, 1e100, 9.999999999999999e22, math.MaxFloat64, 5e-324}
	for i := 0; i < 3000; i++ {
		values = append(values, math.Abs(math.Float64frombits(rng.Uint64())), rng.Float64()*math.Pow(10, float64(rng.Intn(40)-20)))
	}
	for _, x := range values {
		if math.IsNaN(x) || math.IsInf(x, 0) {
			continue
		}
		for p := 0; p <= 20; p++ {
			digits, decpt := significantDigits(x, p+1)
			want := expNotation(digits, decpt, false)
			if got := floatBody(x, formatSpec{kind: 'e', precision: p}); got != want {
				t.Fatalf("%v with .%de: %s, want %s", x, p, got, want)
			}
		}
	}
}
