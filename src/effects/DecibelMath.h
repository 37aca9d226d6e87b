#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace decibelMathDetail
{
// 2^(j / 64), each correctly rounded.
inline constexpr double twoToTheSixtyFourths[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0, 0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0, 0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0, 0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0, 0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0, 0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0, 0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0, 0x1.6623882552225p+0, 0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0, 0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0, 0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0, 0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0, 0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0, 0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

// log2 (10) split so that a float times the high part is exact in double.
inline constexpr double log2OfTenHigh = 0x1.a934f0ap+1;
inline constexpr double log2OfTenLow = -0x1.0cb91d406db50p-28;
inline constexpr double ln2 = 0x1.62e42fefa39efp-1;

/** 10^e in double to within 2^-50 of its value, for e whose power of ten is a normal float (false
    otherwise).
*/
inline bool approximatePowerOfTen (float e, double& result) noexcept
{
    const double high = static_cast<double> (e) * log2OfTenHigh;

    // Beyond this, the float result would be subnormal or out of range; infinity and NaN fail it too.
    if (! (std::abs (high) < 124.0))
        return false;

    const double low = static_cast<double> (e) * log2OfTenLow;

    // The nearest multiple of 1/64 (round to nearest by adding and taking away 1.5 * 2^52), then what is
    // left, exactly, plus the low part.
    constexpr double shifter = 0x1.8p52;
    const double scaled = (high * 64.0 + shifter) - shifter;
    const double r = (high - scaled * (1.0 / 64.0)) + low;
    const auto k = static_cast<std::int64_t> (scaled);

    // exp (x) for |x| <= ln 2 / 128 + a little: the terms past x^6 lie below 2^-68.
    const double x = r * ln2;
    const double p =
        1.0 + x * (1.0 + x * (1.0 / 2.0 + x * (1.0 / 6.0 + x * (1.0 / 24.0 + x * (1.0 / 120.0 + x * (1.0 / 720.0))))));

    // 2^(k / 64) as a whole power of two, put straight into the exponent bits, times a table entry.
    const auto j = static_cast<int> (k & 63);
    const std::int64_t octaves = (k - j) / 64;
    const auto scaleBits = static_cast<std::uint64_t> (1023 + octaves) << 52;
    double scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    result = (twoToTheSixtyFourths[j] * p) * scale;
    return true;
}

/** True when a double lies so far from every midpoint between two adjacent floats that any value within
    2^-42 of it, relatively, rounds to the same float.
*/
inline bool roundsSafelyToFloat (double y) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &y, sizeof (bits));
    const auto fromMidpoint = static_cast<std::int64_t> (bits & 0x1fffffffu) - 0x10000000;
    return fromMidpoint > 1024 || fromMidpoint < -1024;
}

struct LogEntry
{
    double reciprocal; // 1 / c rounded to 29 bits, so that a float mantissa times it is exact in double
    double logarithm;  // -ln (reciprocal), less ln 2 from the first entry whose run reaches sqrt 2 on
};

// One entry per run of 1/256 of the float mantissa m in [1, 2). Below sqrt 2, c is the run's lower end and
// ln m = ln c + ln (1 + r) with r >= 0; from there on m is taken as 2 (m / 2), c is the upper end and
// ln (m / 2) = ln (c / 2) + ln (1 + r) has two negative terms. Either way nothing cancels, and near m = 1
// or m = 2 the table's logarithm is 0.
inline constexpr int firstHalvedEntry = 106;
inline constexpr LogEntry logEntries[256] = {
    { 0x1.0000000000000p+0, 0x0.0p+0 },
    { 0x1.fe01fe0000000p-1, 0x1.ff00ac2b10bc0p-9 },
    { 0x1.fc07f02000000p-1, 0x1.fe02a69106789p-8 },
    { 0x1.fa11caa000000p-1, 0x1.7dc4760010a77p-7 },
    { 0x1.f81f820000000p-1, 0x1.fc0a890fc03e4p-7 },
    { 0x1.f6310ad000000p-1, 0x1.3cea43726a575p-6 },
    { 0x1.f44659e000000p-1, 0x1.7b91b1155b11bp-6 },
    { 0x1.f25f644000000p-1, 0x1.b9fc02c2f9198p-6 },
    { 0x1.f07c1f0000000p-1, 0x1.f829b1e783300p-6 },
    { 0x1.ee9c7f8000000p-1, 0x1.1b0d98da3d980p-5 },
    { 0x1.ecc07b3000000p-1, 0x1.39e87ba1ebd60p-5 },
    { 0x1.eae807b000000p-1, 0x1.58a5bab38e4d5p-5 },
    { 0x1.e9131ac000000p-1, 0x1.77458f532dcfcp-5 },
    { 0x1.e741aa6000000p-1, 0x1.95c8307e8e3ecp-5 },
    { 0x1.e573ac9000000p-1, 0x1.b42dd713971bfp-5 },
    { 0x1.e3a917a000000p-1, 0x1.d276b887b0b52p-5 },
    { 0x1.e1e1e1e000000p-1, 0x1.f0a30c21162a6p-5 },
    { 0x1.e01e01e000000p-1, 0x1.0759835a8e471p-4 },
    { 0x1.de5d6e4000000p-1, 0x1.16536ee637ae1p-4 },
    { 0x1.dca01dd000000p-1, 0x1.253f62bd21417p-4 },
    { 0x1.dae6077000000p-1, 0x1.341d793bbd1d1p-4 },
    { 0x1.d92f223000000p-1, 0x1.42edcbfae46f0p-4 },
    { 0x1.d77b655000000p-1, 0x1.51b073c96183fp-4 },
    { 0x1.d5cac80000000p-1, 0x1.60658ad3750c4p-4 },
    { 0x1.d41d41d000000p-1, 0x1.6f0d28d256b4cp-4 },
    { 0x1.d272ca4000000p-1, 0x1.7da766d5b12cdp-4 },
    { 0x1.d0cb58f000000p-1, 0x1.8c345da019b21p-4 },
    { 0x1.cf26e5c000000p-1, 0x1.9ab42488033adp-4 },
    { 0x1.cd85689000000p-1, 0x1.a926d3a6ad563p-4 },
    { 0x1.cbe6d96000000p-1, 0x1.b78c82bc0eda1p-4 },
    { 0x1.ca4b305000000p-1, 0x1.c5e5492abc743p-4 },
    { 0x1.c8b265b000000p-1, 0x1.d4313d644b35dp-4 },
    { 0x1.c71c71c000000p-1, 0x1.e2707722af2e6p-4 },
    { 0x1.c5894d1000000p-1, 0x1.f0a30c08962a6p-4 },
    { 0x1.c3f8f02000000p-1, 0x1.fec912fbbeabbp-4 },
    { 0x1.c26b539000000p-1, 0x1.06715139e596ep-3 },
    { 0x1.c0e0704000000p-1, 0x1.0d77e7a908e59p-3 },
    { 0x1.bf583ef000000p-1, 0x1.14785823b42acp-3 },
    { 0x1.bdd2b8a000000p-1, 0x1.1b72ad33f67a0p-3 },
    { 0x1.bc4fd66000000p-1, 0x1.2266f16e25accp-3 },
    { 0x1.bacf915000000p-1, 0x1.29552f6fff523p-3 },
    { 0x1.b951e2b000000p-1, 0x1.303d719587fd3p-3 },
    { 0x1.b7d6c3e000000p-1, 0x1.371fc1f6e8f74p-3 },
    { 0x1.b65e2e4000000p-1, 0x1.3dfc2afbcc62ap-3 },
    { 0x1.b4e81b5000000p-1, 0x1.44d2b6c5b7d1ep-3 },
    { 0x1.b37484b000000p-1, 0x1.4ba36f2de55e5p-3 },
    { 0x1.b203640000000p-1, 0x1.526e5e5a1b438p-3 },
    { 0x1.b094b32000000p-1, 0x1.59338d8e02086p-3 },
    { 0x1.af286bd000000p-1, 0x1.5ff306ee793d4p-3 },
    { 0x1.adbe880000000p-1, 0x1.66acd4072ad51p-3 },
    { 0x1.ac5701b000000p-1, 0x1.6d60fe601d21dp-3 },
    { 0x1.aaf1d30000000p-1, 0x1.740f8f30037a5p-3 },
    { 0x1.a98ef60000000p-1, 0x1.7ab890410d909p-3 },
    { 0x1.a82e651000000p-1, 0x1.815c0a22f57ebp-3 },
    { 0x1.a6d01a7000000p-1, 0x1.87fa06438c911p-3 },
    { 0x1.a574107000000p-1, 0x1.8e928e0846d41p-3 },
    { 0x1.a41a41a000000p-1, 0x1.9525a9e3456b4p-3 },
    { 0x1.a2c2a88000000p-1, 0x1.9bb362d5dfb83p-3 },
    { 0x1.a16d3f9000000p-1, 0x1.a23bc223ab563p-3 },
    { 0x1.a01a01a000000p-1, 0x1.a8becfc902f19p-3 },
    { 0x1.9ec8e95000000p-1, 0x1.af3c94ed0bff3p-3 },
    { 0x1.9d79f17000000p-1, 0x1.b5b51a0a3b5a4p-3 },
    { 0x1.9c2d14f000000p-1, 0x1.bc28673a58cd6p-3 },
    { 0x1.9ae24ea000000p-1, 0x1.c2968573418c1p-3 },
    { 0x1.999999a000000p-1, 0x1.c8ff7c59a9a22p-3 },
    { 0x1.9852f0e000000p-1, 0x1.cf6354bd1c5dcp-3 },
    { 0x1.970e4f8000000p-1, 0x1.d5c216b8fbb91p-3 },
    { 0x1.95cbb0c000000p-1, 0x1.dc1bca01bec7dp-3 },
    { 0x1.948b0fd000000p-1, 0x1.e27076d5af2e6p-3 },
    { 0x1.934c680000000p-1, 0x1.e8c0250aa5a60p-3 },
    { 0x1.920fb4a000000p-1, 0x1.ef0adcaec5936p-3 },
    { 0x1.90d4f12000000p-1, 0x1.f550a56537b37p-3 },
    { 0x1.8f9c190000000p-1, 0x1.fb9186b5e3e2bp-3 },
    { 0x1.8e6527b000000p-1, 0x1.00e6c4587501dp-2 },
    { 0x1.8d3018d000000p-1, 0x1.040259530d041p-2 },
    { 0x1.8bfce80000000p-1, 0x1.071b860cd590dp-2 },
    { 0x1.8acb90f000000p-1, 0x1.0a324e38b90e3p-2 },
    { 0x1.899c0f6000000p-1, 0x1.0d46b579eb74bp-2 },
    { 0x1.886e5f1000000p-1, 0x1.1058bf8d24ad5p-2 },
    { 0x1.87427bd000000p-1, 0x1.1368701eda8b0p-2 },
    { 0x1.8618618000000p-1, 0x1.1675cacaba60ep-2 },
    { 0x1.84f00c2000000p-1, 0x1.1980d2f10236fp-2 },
    { 0x1.83c977b000000p-1, 0x1.1c898c09d99fbp-2 },
    { 0x1.82a4a02000000p-1, 0x1.1f8ff9cfca2f3p-2 },
    { 0x1.8181818000000p-1, 0x1.22941fc0f7966p-2 },
    { 0x1.8060180000000p-1, 0x1.2596011df763ap-2 },
    { 0x1.7f405fd000000p-1, 0x1.2895a13e286a3p-2 },
    { 0x1.7e22551000000p-1, 0x1.2b9303baa9d25p-2 },
    { 0x1.7d05f41000000p-1, 0x1.2e8e2bc311d31p-2 },
    { 0x1.7beb392000000p-1, 0x1.31871c9d04185p-2 },
    { 0x1.7ad2209000000p-1, 0x1.347dd9a447d55p-2 },
    { 0x1.79baa6c000000p-1, 0x1.3772661f7d85bp-2 },
    { 0x1.78a4c81000000p-1, 0x1.3a64c56b145eap-2 },
    { 0x1.7790812000000p-1, 0x1.3d54fa4adf710p-2 },
    { 0x1.767dce4000000p-1, 0x1.404308716a7e4p-2 },
    { 0x1.756cac2000000p-1, 0x1.432ef2a08e814p-2 },
    { 0x1.745d174000000p-1, 0x1.4618bc31c5ec2p-2 },
    { 0x1.734f0c5000000p-1, 0x1.4900680f609d1p-2 },
    { 0x1.724287f000000p-1, 0x1.4be5f963b78a1p-2 },
    { 0x1.713786e000000p-1, 0x1.4ec97314c026ap-2 },
    { 0x1.702e05c000000p-1, 0x1.51aad874df82dp-2 },
    { 0x1.6f26017000000p-1, 0x1.548a2c387d263p-2 },
    { 0x1.6e1f76b000000p-1, 0x1.5767718015a6cp-2 },
    { 0x1.6d1a627000000p-1, 0x1.5a42aaf92cfe2p-2 },
    { 0x1.6c16c17000000p-1, 0x1.5d1bdbea809cap-2 },
    { 0x1.6b1490b000000p-1, 0x1.5ff306fa193d4p-2 },
    { 0x1.691473b000000p-1, -0x1.602d08c4291ecp-2 },
    { 0x1.6816817000000p-1, -0x1.5d5bde0c15f30p-2 },
    { 0x1.6719f36000000p-1, -0x1.5a8cadbbadfa1p-2 },
    { 0x1.661ec6a000000p-1, -0x1.57bf752e0d1fbp-2 },
    { 0x1.6524f85000000p-1, -0x1.54f431ad1e1a9p-2 },
    { 0x1.642c859000000p-1, -0x1.522ae0718a3d8p-2 },
    { 0x1.63356b9000000p-1, -0x1.4f637ed0c9810p-2 },
    { 0x1.623fa77000000p-1, -0x1.4c9e09e132c3cp-2 },
    { 0x1.614b368000000p-1, -0x1.49da7f32cc41fp-2 },
    { 0x1.6058160000000p-1, -0x1.4718dc171c41bp-2 },
    { 0x1.5f66434000000p-1, -0x1.44591dfdb9f49p-2 },
    { 0x1.5e75bb9000000p-1, -0x1.419b42461e8c7p-2 },
    { 0x1.5d867c4000000p-1, -0x1.3edf463f9683ep-2 },
    { 0x1.5c9882c000000p-1, -0x1.3c25278733184p-2 },
    { 0x1.5babcc6000000p-1, -0x1.396ce34c7bf54p-2 },
    { 0x1.5ac056b000000p-1, -0x1.36b6776ba1117p-2 },
    { 0x1.59d61f1000000p-1, -0x1.3401e1244cba1p-2 },
    { 0x1.58ed231000000p-1, -0x1.314f1e34b5ce4p-2 },
    { 0x1.5805601000000p-1, -0x1.2e9e2bbdb2286p-2 },
    { 0x1.571ed3c000000p-1, -0x1.2bef07bec9354p-2 },
    { 0x1.56397ba000000p-1, -0x1.2941af9a46b7cp-2 },
    { 0x1.5555555000000p-1, -0x1.269621034db92p-2 },
    { 0x1.54725e7000000p-1, -0x1.23ec599ecba49p-2 },
    { 0x1.5390949000000p-1, -0x1.214456d32b8d4p-2 },
    { 0x1.52aff57000000p-1, -0x1.1e9e1689299f4p-2 },
    { 0x1.51d07eb000000p-1, -0x1.1bf9963b26b95p-2 },
    { 0x1.50f22e1000000p-1, -0x1.1956d3b65c2fap-2 },
    { 0x1.5015015000000p-1, -0x1.16b5ccba8fb73p-2 },
    { 0x1.4f38f63000000p-1, -0x1.14167efa07783p-2 },
    { 0x1.4e5e0a7000000p-1, -0x1.1178e8197e47cp-2 },
    { 0x1.4d843bf000000p-1, -0x1.0edd061258081p-2 },
    { 0x1.4cab887000000p-1, -0x1.0c42d66ed62e3p-2 },
    { 0x1.4bd3ede000000p-1, -0x1.09aa573fac6d4p-2 },
    { 0x1.4afd6a0000000p-1, -0x1.071385f4d5862p-2 },
    { 0x1.4a27fad000000p-1, -0x1.047e60b7083b8p-2 },
    { 0x1.49539e4000000p-1, -0x1.01eae5716c691p-2 },
    { 0x1.4880522000000p-1, -0x1.feb2233e207cdp-3 },
    { 0x1.47ae148000000p-1, -0x1.f991c6eb3b379p-3 },
    { 0x1.46dce34000000p-1, -0x1.f474b111df229p-3 },
    { 0x1.460cbc8000000p-1, -0x1.ef5ade51cffe6p-3 },
    { 0x1.453d9e3000000p-1, -0x1.ea444a068aaf5p-3 },
    { 0x1.446f865000000p-1, -0x1.e530efd771012p-3 },
    { 0x1.43a2731000000p-1, -0x1.e020cc8375ab5p-3 },
    { 0x1.42d6626000000p-1, -0x1.db13db1e48940p-3 },
    { 0x1.420b526000000p-1, -0x1.d60a17d383515p-3 },
    { 0x1.4141414000000p-1, -0x1.d1037f1e55e7bp-3 },
    { 0x1.40782d1000000p-1, -0x1.cc000c97f3c52p-3 },
    { 0x1.3fb0140000000p-1, -0x1.c6ffbc8f00f71p-3 },
    { 0x1.3ee8f43000000p-1, -0x1.c2028ad5bf9b4p-3 },
    { 0x1.3e22cbd000000p-1, -0x1.bd08738ebd8adp-3 },
    { 0x1.3d5d992000000p-1, -0x1.b811732e023d2p-3 },
    { 0x1.3c995a4000000p-1, -0x1.b31d8543bce3dp-3 },
    { 0x1.3bd60d9000000p-1, -0x1.ae2ca6e832bd4p-3 },
    { 0x1.3b13b14000000p-1, -0x1.a93ed3e8ad9e3p-3 },
    { 0x1.3a52438000000p-1, -0x1.a45407fc6ab05p-3 },
    { 0x1.3991c2c000000p-1, -0x1.9f6c406689664p-3 },
    { 0x1.38d22d3000000p-1, -0x1.9a8778b4faa38p-3 },
    { 0x1.3813814000000p-1, -0x1.95a5ae037017fp-3 },
    { 0x1.3755bd2000000p-1, -0x1.90c6dbb64bcd9p-3 },
    { 0x1.3698df4000000p-1, -0x1.8beafec18fe8cp-3 },
    { 0x1.35dce60000000p-1, -0x1.8712139d0e994p-3 },
    { 0x1.3521cfb000000p-1, -0x1.823c16431a3c2p-3 },
    { 0x1.34679ad000000p-1, -0x1.7d6903d835ad0p-3 },
    { 0x1.33ae45b000000p-1, -0x1.7898d82fc4c73p-3 },
    { 0x1.32f5ced000000p-1, -0x1.73cb9048bd14dp-3 },
    { 0x1.323e34a000000p-1, -0x1.6f0128a556abcp-3 },
    { 0x1.3187759000000p-1, -0x1.6a399db4fd383p-3 },
    { 0x1.30d1901000000p-1, -0x1.6574ebd44133ap-3 },
    { 0x1.301c82b000000p-1, -0x1.60b3102449476p-3 },
    { 0x1.2f684be000000p-1, -0x1.5bf406dd43db2p-3 },
    { 0x1.2eb4ea2000000p-1, -0x1.5737cc9098cddp-3 },
    { 0x1.2e025c0000000p-1, -0x1.527e5e2a1b58dp-3 },
    { 0x1.2d50a01000000p-1, -0x1.4dc7b8847c1c8p-3 },
    { 0x1.2c9fb4e000000p-1, -0x1.4913d8693b561p-3 },
    { 0x1.2bef98e000000p-1, -0x1.4462b9b61b3dcp-3 },
    { 0x1.2b404ad000000p-1, -0x1.3fb45a59128ccp-3 },
    { 0x1.2a91c93000000p-1, -0x1.3b08b67abf2a9p-3 },
    { 0x1.29e412a000000p-1, -0x1.365fcb0d59016p-3 },
    { 0x1.293725c000000p-1, -0x1.31b994f2a4f85p-3 },
    { 0x1.288b013000000p-1, -0x1.2d1610fbe813ap-3 },
    { 0x1.27dfa39000000p-1, -0x1.28753be9daba5p-3 },
    { 0x1.27350b9000000p-1, -0x1.23d712db9c202p-3 },
    { 0x1.268b37d000000p-1, -0x1.1f3b927165d41p-3 },
    { 0x1.25e2271000000p-1, -0x1.1aa2b819bf72ap-3 },
    { 0x1.2539d7f000000p-1, -0x1.160c8054f27b1p-3 },
    { 0x1.2492492000000p-1, -0x1.1178e8027e47cp-3 },
    { 0x1.23eb797000000p-1, -0x1.0ce7ecd28c28dp-3 },
    { 0x1.2345679000000p-1, -0x1.08598b8663a07p-3 },
    { 0x1.22a0123000000p-1, -0x1.03cdc0cf5ec0dp-3 },
    { 0x1.21fb781000000p-1, -0x1.fe89137fbd566p-4 },
    { 0x1.2157980000000p-1, -0x1.f57bc799005dbp-4 },
    { 0x1.20b470c000000p-1, -0x1.ec7397d4a1120p-4 },
    { 0x1.2012012000000p-1, -0x1.e3707ee20487bp-4 },
    { 0x1.1f7047e000000p-1, -0x1.da727670446a2p-4 },
    { 0x1.1ecf43c000000p-1, -0x1.d179781019364p-4 },
    { 0x1.1e2ef3b000000p-1, -0x1.c8857fe2c4b23p-4 },
    { 0x1.1d8f567000000p-1, -0x1.bf9687407ca11p-4 },
    { 0x1.1cf06ae000000p-1, -0x1.b6ac892ed5b1cp-4 },
    { 0x1.1c522fc000000p-1, -0x1.adc77ecbaea8cp-4 },
    { 0x1.1bb4a40000000p-1, -0x1.a4e763cb1bc38p-4 },
    { 0x1.1b17c68000000p-1, -0x1.9c0c32e0d2548p-4 },
    { 0x1.1a7b961000000p-1, -0x1.9335e5bd94989p-4 },
    { 0x1.19e011a000000p-1, -0x1.8a6477c61dc29p-4 },
    { 0x1.1945381000000p-1, -0x1.8197e35d0e3f0p-4 },
    { 0x1.18ab084000000p-1, -0x1.78d022c9d82d3p-4 },
    { 0x1.1811812000000p-1, -0x1.700d3122ac0e1p-4 },
    { 0x1.1778a19000000p-1, -0x1.674f0879e5a7ap-4 },
    { 0x1.16e0689000000p-1, -0x1.5e95a49c791cbp-4 },
    { 0x1.1648d51000000p-1, -0x1.55e1005460384p-4 },
    { 0x1.15b1e5f000000p-1, -0x1.4d31156607eacp-4 },
    { 0x1.151b9a4000000p-1, -0x1.4485e03fbdfadp-4 },
    { 0x1.1485f0e000000p-1, -0x1.3bdf5a731ee64p-4 },
    { 0x1.13f0e8d000000p-1, -0x1.333d7f5103f4bp-4 },
    { 0x1.135c811000000p-1, -0x1.2aa04a12717a5p-4 },
    { 0x1.12c8b8a000000p-1, -0x1.2207b5d88549ep-4 },
    { 0x1.12358e7000000p-1, -0x1.1973bcbd65567p-4 },
    { 0x1.11a301a000000p-1, -0x1.10e45b8fae831p-4 },
    { 0x1.1111111000000p-1, -0x1.08598b49e3a07p-4 },
    { 0x1.107fbbe000000p-1, -0x1.ffa69118b9301p-5 },
    { 0x1.0fef011000000p-1, -0x1.eea31c026b87cp-5 },
    { 0x1.0f5edfb000000p-1, -0x1.dda8ae577ee4ep-5 },
    { 0x1.0ecf56c000000p-1, -0x1.ccb73d0ddb2ccp-5 },
    { 0x1.0e40656000000p-1, -0x1.bbcec0b48f420p-5 },
    { 0x1.0db20a9000000p-1, -0x1.aaef2de5b10fcp-5 },
    { 0x1.0d24456000000p-1, -0x1.9a187af13de7cp-5 },
    { 0x1.0c97150000000p-1, -0x1.894aa1c9fb343p-5 },
    { 0x1.0c0a787000000p-1, -0x1.78859682577bap-5 },
    { 0x1.0b7e6ec000000p-1, -0x1.67c94ee54bb58p-5 },
    { 0x1.0af2f72000000p-1, -0x1.5715c4663ceefp-5 },
    { 0x1.0a6810a000000p-1, -0x1.466aec7ade3e9p-5 },
    { 0x1.09ddba7000000p-1, -0x1.35c8c0451306bp-5 },
    { 0x1.0953f39000000p-1, -0x1.252f32f6d183fp-5 },
    { 0x1.08cabb3000000p-1, -0x1.149e3d5d05a8dp-5 },
    { 0x1.0842108000000p-1, -0x1.0415d81e74444p-5 },
    { 0x1.07b9f2a000000p-1, -0x1.e72bf3953ce51p-6 },
    { 0x1.073260a000000p-1, -0x1.c63d2da94aaf1p-6 },
    { 0x1.06ab59c000000p-1, -0x1.a55f52b45c43fp-6 },
    { 0x1.0624dd3000000p-1, -0x1.849252c48cabfp-6 },
    { 0x1.059eea0000000p-1, -0x1.63d615c690bd6p-6 },
    { 0x1.05197f8000000p-1, -0x1.432a92f980cc1p-6 },
    { 0x1.04949cc000000p-1, -0x1.228fb1a6a2e28p-6 },
    { 0x1.0410410000000p-1, -0x1.0205648935847p-6 },
    { 0x1.038c6b8000000p-1, -0x1.c3173c2c75f05p-7 },
    { 0x1.03091b5000000p-1, -0x1.824489408a2aap-7 },
    { 0x1.02864fc000000p-1, -0x1.41929be6832efp-7 },
    { 0x1.0204081000000p-1, -0x1.010157488de71p-7 },
    { 0x1.0182436000000p-1, -0x1.81211c3586b53p-8 },
    { 0x1.0101010000000p-1, -0x1.0080549588b35p-8 },
    { 0x1.0080402000000p-1, -0x1.0040153d5889ep-9 },
    { 0x1.0000000000000p-1, 0x0.0p+0 },
};

inline constexpr double ln2High = 0x1.62e42fefa4000p-1; // 40 bits: times an exponent it is exact
inline constexpr double ln2Low = -0x1.8432a1b0e2634p-43;
inline constexpr double decibelsPerNeper = 0x1.15f2ced384f29p+3; // 20 / ln 10

/** 20 log10 |x| in double to within 2^-48 of its value, for a normal, finite, non-zero float x (false
    otherwise).
*/
inline bool approximateDecibels (float x, double& result) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto biasedExponent = static_cast<int> ((bits >> 23) & 0xffu);

    if (biasedExponent == 0 || biasedExponent == 0xff)
        return false;

    const auto j = static_cast<int> ((bits >> 15) & 0xffu);
    const auto exponent = biasedExponent - 127 + (j >= firstHalvedEntry ? 1 : 0);

    // The mantissa as a double in [1, 2).
    const auto mantissaBits = (static_cast<std::uint64_t> (bits & 0x7fffffu) << 29) | 0x3ff0000000000000ull;
    double m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    const auto& entry = logEntries[j];
    const double r = m * entry.reciprocal - 1.0;

    // ln (1 + r) for |r| < 2^-8: the terms past r^7 lie below 2^-59 of it.
    const double series =
        r
        * (1.0
           + r
                 * (-1.0 / 2.0
                    + r * (1.0 / 3.0 + r * (-1.0 / 4.0 + r * (1.0 / 5.0 + r * (-1.0 / 6.0 + r * (1.0 / 7.0)))))));

    const auto octaves = static_cast<double> (exponent);
    const double ln = (octaves * ln2High + entry.logarithm) + (series + octaves * ln2Low);
    result = ln * decibelsPerNeper;
    return true;
}
} // namespace decibelMathDetail

/** (float) std::pow (10.0, (double) exponent), bit for bit, but mostly without calling pow.

    The power is worked out in double to within 2^-50 of its value. Unless that lies within 2^-42 of a point
    where rounding to float changes (about one call in 250 000), every pow accurate to a few ulp in double
    rounds to the same float, which is returned; otherwise, and for results outside the normal float range,
    pow itself is called.
*/
inline float powerOfTenAsFloat (float exponent) noexcept
{
    double y;

    if (decibelMathDetail::approximatePowerOfTen (exponent, y) && decibelMathDetail::roundsSafelyToFloat (y))
        return static_cast<float> (y);

    return static_cast<float> (std::pow (10.0, static_cast<double> (exponent)));
}

/** (float) (20.0 * std::log10 (std::abs ((double) x))), bit for bit, but mostly without calling log10.

    Works like powerOfTenAsFloat: the level is worked out in double to within 2^-48 and returned rounded
    unless it lies within 2^-42 of a point where rounding to float changes; then, and for zero, subnormal,
    infinite and NaN x, log10 itself is called.
*/
inline float decibelsAsFloat (float x) noexcept
{
    double y;

    if (decibelMathDetail::approximateDecibels (x, y) && decibelMathDetail::roundsSafelyToFloat (y))
        return static_cast<float> (y);

    return static_cast<float> (20.0 * std::log10 (std::abs (static_cast<double> (x))));
}
