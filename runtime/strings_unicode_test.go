package runtime

import "testing"

// Characters of each class where Python's Unicode data and Go's unicode package part ways (a
// digit value without being a decimal digit, a numeric value on a letter, letters and digits
// newer than Go's tables, full case foldings, code points repr() escapes); the expected
// answers are Python's.
func TestPythonCharacterClasses(t *testing.T) {
	cases := []struct {
		ch                                    string
		digit, decimal, numeric, alpha, alnum bool
		folded, repr                          string
	}{
		{"7", true, true, true, false, true, "7", "'7'"},
		{"\u00b2", true, false, true, false, true, "\u00b2", "'\u00b2'"},
		{"\u2460", true, false, true, false, true, "\u2460", "'\u2460'"},
		{"\u00bd", false, false, true, false, true, "\u00bd", "'\u00bd'"},
		{"\u4e03", false, false, true, true, true, "\u4e03", "'\u4e03'"},
		{"\u4e00", false, false, true, true, true, "\u4e00", "'\u4e00'"},
		{"\u0663", true, true, true, false, true, "\u0663", "'\u0663'"},
		{"\u1369", true, false, true, false, true, "\u1369", "'\u1369'"},
		{"\U00016ac0", true, true, true, false, true, "\U00016ac0", "'\U00016ac0'"},
		{"\u2177", false, false, true, false, true, "\u2177", "'\u2177'"},
		{"a", false, false, false, true, true, "a", "'a'"},
		{"\u00e9", false, false, false, true, true, "\u00e9", "'\u00e9'"},
		{"\u0870", false, false, false, true, true, "\u0870", "'\u0870'"},
		{"\u00df", false, false, false, true, true, "ss", "'\u00df'"},
		{"\ufb01", false, false, false, true, true, "fi", "'\ufb01'"},
		{"\u03a3", false, false, false, true, true, "\u03c3", "'\u03a3'"},
		{"\u03c2", false, false, false, true, true, "\u03c3", "'\u03c2'"},
		{"\u01c5", false, false, false, true, true, "\u01c6", "'\u01c5'"},
		{"\u0130", false, false, false, true, true, "i\u0307", "'\u0130'"},
		{"\u13f8", false, false, false, true, true, "\u13f0", "'\u13f8'"},
		{"\uab70", false, false, false, true, true, "\u13a0", "'\uab70'"},
		{"\U00010570", false, false, false, true, true, "\U00010597", "'\U00010570'"},
		{"\u00b5", false, false, false, true, true, "\u03bc", "'\u00b5'"},
		{"_", false, false, false, false, false, "_", "'_'"},
		{" ", false, false, false, false, false, " ", "' '"},
		{"\u00a0", false, false, false, false, false, "\u00a0", "'\u005cxa0'"},
		{"\u200b", false, false, false, false, false, "\u200b", "'\u005cu200b'"},
		{"\u2028", false, false, false, false, false, "\u2028", "'\u005cu2028'"},
		{"\ue000", false, false, false, false, false, "\ue000", "'\u005cue000'"},
		{"\u0378", false, false, false, false, false, "\u0378", "'\u005cu0378'"},
		{"\U0010ffff", false, false, false, false, false, "\U0010ffff", "'\u005cU0010ffff'"},
		{"\u0085", false, false, false, false, false, "\u0085", "'\u005cx85'"},
		{"\U0001f600", false, false, false, false, false, "\U0001f600", "'\U0001f600'"},
		{"\u061d", false, false, false, false, false, "\u061d", "'\u061d'"},
	}
	answer := func(f func(args ...any) (any, error), s string) bool {
		got, err := f(s)
		if err != nil {
			t.Fatal(err)
		}
		return got.(bool)
	}
	for _, c := range cases {
		got := []bool{answer(StrIsDigit, c.ch), answer(StrIsDecimal, c.ch), answer(StrIsnumeric, c.ch),
			answer(StrIsAlpha, c.ch), answer(StrIsAlnum, c.ch)}
		for i, want := range []bool{c.digit, c.decimal, c.numeric, c.alpha, c.alnum} {
			if got[i] != want {
				t.Errorf("%U: isdigit, isdecimal, isnumeric, isalpha, isalnum = %v, want %v", []rune(c.ch)[0], got,
					[]bool{c.digit, c.decimal, c.numeric, c.alpha, c.alnum})
				break
			}
		}
		if folded, _ := textMethods["Casefold"](c.ch, nil); folded != c.folded {
			t.Errorf("%U: casefold %q, want %q", []rune(c.ch)[0], folded, c.folded)
		}
		if repr := reprString(c.ch); repr != c.repr {
			t.Errorf("%U: repr %s, want %s", []rune(c.ch)[0], repr, c.repr)
		}
	}
	if folded, _ := textMethods["Casefold"]("Straße ΣΑΣ", nil); folded != "strasse σασ" {
		t.Errorf("casefold of a text: %q", folded)
	}
	if text := reprOf(NewList("tab\t", "\u200bzero", "\x00")); text != `['tab\t', '\u200bzero', '\x00']` {
		t.Errorf("repr of a list: %s", text)
	}
}
