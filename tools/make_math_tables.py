#!/usr/bin/env python3
"""Prints the bit tables of src/app/rounded_math.cpp: 2/pi, pi/4 and ln 2 as 64-bit words of
the bits after the binary point, most significant first, in exact integer arithmetic.

pi comes from Machin's formula and ln 2 from 2 atanh(1/3); the tests compute both again from
other formulas. Run with no arguments and paste the output over the tables."""

WORDS = {'twoOverPiBits': 34, 'quarterPiBits': 17, 'ln2Bits': 17}
GUARD = 128  # bits carried beyond the last word; a second run with more must agree


def ArctanOfInverse(q, bits):
    """arctan(1/q) times 2^bits."""
    term = (1 << bits) // q
    total, k = term, 1
    while term:
        term //= q * q
        total += -(term // (2 * k + 1)) if k % 2 else term // (2 * k + 1)
        k += 1
    return total


def AtanhOfInverse(q, bits):
    """atanh(1/q) times 2^bits."""
    term = (1 << bits) // q
    total, k = term, 1
    while term:
        term //= q * q
        total += term // (2 * k + 1)
        k += 1
    return total


def Tables(guard):
    width = 64 * max(WORDS.values())
    bits = width + guard
    pi = 16 * ArctanOfInverse(5, bits) - 4 * ArctanOfInverse(239, bits)
    values = {
        'twoOverPiBits': (2 << (2 * bits)) // pi,
        'quarterPiBits': pi >> 2,
        'ln2Bits': 2 * AtanhOfInverse(3, bits),
    }
    tables = {}
    for name, value in values.items():
        value >>= bits - width
        tables[name] = [(value >> (width - 64 * (i + 1))) & (2**64 - 1) for i in range(WORDS[name])]
    return tables


def Main():
    tables = Tables(GUARD)
    assert tables == Tables(2 * GUARD), 'the guard bits were not enough'
    for name, words in tables.items():
        print(f'constexpr uint64_t {name}[{len(words)}] = {{')
        for i in range(0, len(words), 3):
            print('    ' + ' '.join(f'0x{w:016X},' for w in words[i:i + 3]))
        print('};')


if __name__ == '__main__':
    Main()
