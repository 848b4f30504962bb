/*
 * Synthesises the tool's sounds as mono float samples at SoundSampleRate from a few building
 * blocks: silent buffers of a given length, decaying sine pings, and decaying noise bursts that
 * can be low-passed, finished by peak normalising and short end fades. Each recipe that uses noise
 * seeds its own mt19937 with a fixed value, so repeated calls give identical samples. MakeSound
 * maps a name to its recipe and SoundNames lists the same six names, so the two must be kept in
 * step.
 */
#include "Sounds.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = SoundSampleRate;

std::vector<float> Silence(double seconds)
{
    // The length truncates, e.g. 0.7 s gives 0.7 × 44100 = 30870 samples.
    return std::vector<float>(static_cast<size_t>(seconds * Rate), 0.0f);
}

// Scales the sound so that its loudest sample reaches peak.
void Normalize(std::vector<float>& s, float peak = 0.9f)
{
    float max = 0.0f;
    for (float v : s)
        max = std::max(max, std::fabs(v));
    // A silent buffer is left untouched instead of being divided by zero.
    if (max > 0.0f)
        for (float& v : s)
            v *= peak / max;
}

// A short fade at both ends keeps the speaker from clicking.
void FadeEnds(std::vector<float>& s, double seconds)
{
    // Capped at half the length so the two ramps never overlap; 0.0005 s gives 22 samples, with
    // gains 0, 1/22 … 21/22, so the first and last samples become zero.
    const size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * Rate));
    for (size_t i = 0; i < n; ++i)
    {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// A decaying sine ringing from sample start on.
void AddPing(std::vector<float>& s, size_t start, double freq, double tau, double amp)
{
    for (size_t i = start; i < s.size(); ++i)
    {
        const double t = (i - start) / Rate;
        s[i] += static_cast<float>(amp * std::exp(-t / tau) * std::sin(2 * Pi * freq * t));
    }
}

// A burst of white noise with exponential decay, optionally low-passed (cutoff in Hz, 0 = none).
void AddNoiseBurst(std::vector<float>& s, size_t start, double tau, double amp, double cutoff,
                   std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // Coefficient of a one-pole low-pass: at 900 Hz, alpha = 1 − exp(−2π·900/44100) ≈ 0.12; with
    // cutoff 0 it is 1 and low follows the raw noise.
    const double alpha = cutoff > 0 ? 1.0 - std::exp(-2 * Pi * cutoff / Rate) : 1.0;
    double low = 0.0;
    for (size_t i = start; i < s.size(); ++i)
    {
        const double t = (i - start) / Rate;
        const double env = std::exp(-t / tau);
        // The envelope drops below 1e-4 after about 9.2 time constants (0.11 s for tau 0.012), and
        // the rest of the buffer is not touched.
        if (env < 1e-4)
            break;
        low += alpha * (noise(rng) - low);
        s[i] += static_cast<float>(amp * env * low);
    }
}

std::vector<float> Gunshot()
{
    // Both bursts draw from the same generator, so their order fixes the samples.
    std::mt19937 rng(1);
    auto s = Silence(0.7);
    AddNoiseBurst(s, 0, 0.012, 1.0, 0, rng);    // the crack
    AddNoiseBurst(s, 0, 0.140, 0.55, 900, rng); // the boom rolling away
    for (size_t i = 0; i < s.size(); ++i)       // low thump, falling in pitch
    {
        const double t = i / Rate;
        // Pitch glides from 85 Hz at the start toward 45 Hz with a 30 ms time constant.
        const double f = 45 + 40 * std::exp(-t / 0.03);
        s[i] += static_cast<float>(0.6 * std::exp(-t / 0.07) * std::sin(2 * Pi * f * t));
    }
    Normalize(s);
    FadeEnds(s, 0.0005);
    return s;
}

// One metallic click of a slide or bolt.
void AddMetalClick(std::vector<float>& s, size_t start, double pitch, std::mt19937& rng)
{
    AddNoiseBurst(s, start, 0.003, 0.8, 0, rng);
    AddPing(s, start, 2400 * pitch, 0.018, 0.5);
    AddPing(s, start, 3650 * pitch, 0.012, 0.35);
    AddPing(s, start, 5200 * pitch, 0.008, 0.2);
}

std::vector<float> Reload()
{
    std::mt19937 rng(2);
    auto s = Silence(0.5);
    // The clicks start at samples 441 and 10584, and the second is pitched 0.82 times lower.
    AddMetalClick(s, static_cast<size_t>(0.01 * Rate), 1.0, rng);
    AddMetalClick(s, static_cast<size_t>(0.24 * Rate), 0.82, rng);
    Normalize(s);
    FadeEnds(s, 0.0005);
    return s;
}

std::vector<float> Horn()
{
    auto s = Silence(1.2);
    // Each tone gets ten harmonics at amplitude 1/k; tanh(0.6 v) softly saturates their sum before
    // normalising.
    const double tones[] = {233.1, 293.7};
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = i / Rate;
        const double vibrato = 1.0 + 0.004 * std::sin(2 * Pi * 5.5 * t);
        double v = 0;
        for (double f : tones)
            for (int k = 1; k <= 10; ++k)
                v += std::sin(2 * Pi * f * k * vibrato * t) / k;
        const double attack = std::min(1.0, t / 0.04);
        // Rises over the first 40 ms and ramps down over the last 0.15 s of the 1.2 s buffer.
        const double release = std::min(1.0, (1.2 - t) / 0.15);
        s[i] = static_cast<float>(std::tanh(0.6 * v) * attack * std::max(0.0, release));
    }
    Normalize(s, 0.8f);
    return s;
}

std::vector<float> Peep()
{
    auto s = Silence(0.18);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(std::sin(2 * Pi * 1500 * i / Rate));
    // Fading before normalising: 0.006 s is 264 of the 7938 samples at each end.
    FadeEnds(s, 0.006);
    Normalize(s, 0.7f);
    return s;
}

std::vector<float> Klick()
{
    std::mt19937 rng(3);
    auto s = Silence(0.06);
    AddNoiseBurst(s, 0, 0.0015, 0.8, 0, rng);
    AddPing(s, 0, 4200, 0.004, 0.6);
    Normalize(s);
    FadeEnds(s, 0.0003);
    return s;
}

std::vector<float> TargetHit()
{
    std::mt19937 rng(4);
    auto s = Silence(1.0);
    AddNoiseBurst(s, 0, 0.004, 0.6, 0, rng);
    // Inharmonic partials of a struck steel plate; the higher ones die first.
    AddPing(s, 0, 820, 0.30, 0.6);
    AddPing(s, 0, 1290, 0.20, 0.45);
    AddPing(s, 0, 2135, 0.12, 0.3);
    AddPing(s, 0, 3010, 0.07, 0.2);
    Normalize(s);
    FadeEnds(s, 0.0005);
    return s;
}

} // namespace

QStringList SoundNames()
{
    // When no names are given, main writes the sounds in this order.
    return {"Gunshot", "Reload", "Horn", "Peep", "Klick", "TargetHit"};
}

std::vector<float> MakeSound(const QString& name)
{
    if (name == "Gunshot")
        return Gunshot();
    if (name == "Reload")
        return Reload();
    if (name == "Horn")
        return Horn();
    if (name == "Peep")
        return Peep();
    if (name == "Klick")
        return Klick();
    if (name == "TargetHit")
        return TargetHit();
    // main treats an empty result as an unknown name.
    return {};
}
