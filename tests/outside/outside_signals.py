#!/usr/bin/python3
"""Every measurement type the analyser's "New Basic" and "New Advanced" offer,
measured from WAV files made here and read back through the user's exports,
against numpy/scipy computed from each type's definition.

    outside_signals.py <k2200_analyser_job> <k2200_engine_runner> <k2200_generator_recorder>

The path is the program's own: the analyser's New code makes one measurement
per entry with its defaults (k2200_analyser_job new), the engine runner plays
the WAV file of the WAV folder into the project, and the analyser's exports
write CSV, UFF 58 and WAV files of each last reading (k2200_analyser_job
export). Signals with a tacho come from a generator file that the engine
records (k2200_generator_recorder), since a WAV file carries no tacho.
Everything lives in a temporary folder.

A row marked expect_fail names a fault known to be open; such a row that
passes is reported as unexpectedly passing and fails the run, so that a
stale mark is noticed. Rows without a signal say why the type is not driven.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal as sps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data'))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import reference_data  # noqa: E402
import wait_bound  # noqa: E402

FS = 65536            # the WAV files' rate (a source rate of the instrument)
SECONDS = 8   # 3 s of settling (a 1 Hz integrating corner) and a 4-s TOLM record fit
G_MM = 9806.65        # 1 g in mm/s^2
SENS = 50.0           # mV/g of the channel chunk (not the 100 mV/g default sensor)
SCALE = 5000.0        # mV full scale of the channel chunk
TYPED_FULL_SCALE = 1000  # the WAV export's full scale where its own proposal is refused

# ---- the signals (g, per channel) --------------------------------------------------------------------
t = np.arange(FS * SECONDS) / FS
rng = np.random.default_rng(2200)

# Sines on a line (100 Hz on the 1 Hz grid, 8000 Hz on the 16 Hz grid) and
# between lines (317.5 Hz): (frequency, g RMS).
TONES = [(100.0, 1.0), (317.5, 0.2), (8000.0, 0.5)]
tones = sum(a * np.sqrt(2) * np.sin(2 * np.pi * f * t + 0.3 * i) for i, (f, a) in enumerate(TONES))
# Amplitude-modulated carrier: 4000 Hz of 1 g peak, 50 % at 50 Hz.
AM_CARRIER, AM_PEAK, AM_DEPTH, AM_RATE = 4000.0, 1.0, 0.5, 50.0
# With 1 g RMS at 100 Hz below the envelope band, which the demodulation must not see.
am = AM_PEAK * (1 + AM_DEPTH * np.cos(2 * np.pi * AM_RATE * t)) * np.sin(2 * np.pi * AM_CARRIER * t)
am_low = am + np.sqrt(2) * np.sin(2 * np.pi * 100.0 * t)
# White noise band-limited to 20 kHz, well inside the 25600 Hz band.
NOISE_TOP = 20000.0
noise = rng.normal(0.0, 0.3, t.size)
_spec = np.fft.rfft(noise)
_spec[np.fft.rfftfreq(t.size, 1 / FS) > NOISE_TOP] = 0
noise = np.fft.irfft(_spec, t.size)
# Tones for the zoom band around 6400 Hz: on a line and between lines.
ZOOM_TONES = [(6400.0, 0.5), (6123.5, 0.2)]
zoom = sum(a * np.sqrt(2) * np.sin(2 * np.pi * f * t) for f, a in ZOOM_TONES)
# DC of 1 g with a ramp of 1 g over the file under an 8000 Hz tone of 0.5 g RMS.
dc_ramp = 1.0 + t / SECONDS + 0.5 * np.sqrt(2) * np.sin(2 * np.pi * 8000.0 * t)
# A response of twice the excitation, one sample late, for the frequency response.
FRF_GAIN, FRF_DELAY = 2.0, 1
response = FRF_GAIN * np.roll(noise, FRF_DELAY)
# Two displacement probes (um) seeing an elliptic 50 Hz orbit: 40 and 20 um RMS.
ORBIT_RMS, PROBE_SENS = (40.0, 20.0), 8.0
orbit = [ORBIT_RMS[0] * np.sqrt(2) * np.sin(2 * np.pi * 50 * t), ORBIT_RMS[1] * np.sqrt(2) * np.cos(2 * np.pi * 50 * t)]


def write_wav(path, channels_mv, bits, chunk, floating=False, unit='g', sens=SENS):
    """channels_mv: list of arrays in mV. chunk: the system's channel chunk
    (scale SCALE mV, sens mV per unit) or none (plain PCM, 13800 mV full scale)."""
    data = np.stack(channels_mv, axis=1)
    n, ch = data.shape
    if floating:
        raw, width, tag = (data / (SCALE if chunk else 13800.0)).astype('<f4').tobytes(), 4, 3
    else:
        top = (1 << (bits - 1)) - 1
        scale = SCALE if chunk else 13800.0
        codes = np.clip(np.round(data / scale * top), -top - 1, top).astype('<i4')
        width, tag = bits // 8, 1
        raw = codes.view(np.uint8).reshape(n, ch, 4)[:, :, :width].tobytes()
    align = ch * width
    fmt = struct.pack('<HHIIHH', tag, ch, FS, FS * align, align, width * 8)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt
    if chunk:
        info = b''.join(struct.pack('<dd', SCALE, sens) + unit.encode('utf-16-le').ljust(40, b'\0') for _ in range(ch))
        body += b'tqch' + struct.pack('<I', len(info)) + info
    body += b'data' + struct.pack('<I', len(raw)) + raw
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


# name: (channels in the chunk's unit, bits, chunk, float, what[, unit, mV per unit])
WAVS = {
    'tones24': ([tones], 24, True, False, '24-bit PCM, channel chunk, 1 channel'),
    'tones16x2': ([tones, noise], 16, True, False, '16-bit PCM, channel chunk, 2 channels'),
    'am24': ([am_low], 24, True, False, '24-bit PCM, channel chunk, 1 channel'),
    'noise24': ([noise], 24, True, False, '24-bit PCM, channel chunk, 1 channel'),
    'zoom16': ([zoom], 16, True, False, '16-bit PCM, channel chunk, 1 channel'),
    'dcramp24': ([dc_ramp], 24, True, False, '24-bit PCM, channel chunk, 1 channel'),
    'frf24': ([noise, response], 24, True, False, '24-bit PCM, channel chunk, 2 channels'),
    'orbit24': (orbit, 24, True, False, '24-bit PCM, channel chunk in um, 2 channels', '\u00b5m', PROBE_SENS),
    'tones16plain': ([tones], 16, False, False, '16-bit PCM without the channel chunk'),
    'tonesfloat': ([tones], 32, False, True, '32-bit float without the channel chunk'),
    'tonesfloatchunk': ([tones], 32, True, True, '32-bit float, channel chunk, 1 channel'),
}


# Signals with a tacho come from a generator file recorded through the engine
# (k2200_generator_recorder: 100 mV/g, 65536 Hz), since the WAV source writes no
# tacho: a sum of sines at harmonics of the running speed and a square tacho.
RUN_HZ = 24.75
HARMONICS = [(1, 0.5), (2, 0.3), (3, 0.1)]    # (order, g RMS)
RECORDER_SENS = 100.0
GENERATORS = {
    'harm': ({'AC1': {'type': 'sum', 'generators': [
        {'type': 'sine', 'ampl': a * np.sqrt(2) * RECORDER_SENS, 'freq': k * RUN_HZ} for k, a in HARMONICS]},
        'TACHO': {'type': 'square', 'ampl': 5000, 'freq': RUN_HZ}},
        'generator file recorded with its tacho (sines in mV peak, 100 mV/g)'),
}
HARM_FS = [(k * RUN_HZ, a) for k, a in HARMONICS]


def read_wav(path):
    """The system's WAV export: the first channel in its chunk's unit."""
    b = open(path, 'rb').read()
    ch, rate, align, bits = struct.unpack_from('<HIxxxxHH', b, 22)
    at, info = 12, []
    while True:
        cid, size = b[at:at + 4], struct.unpack_from('<I', b, at + 4)[0]
        if cid == b'tqch':
            info = [struct.unpack_from('<dd', b, at + 8 + 56 * i) for i in range(ch)]
        if cid == b'data':
            raw = np.frombuffer(b[at + 8:at + 8 + size], np.uint8).reshape(-1, ch, bits // 8)
            break
        at += 8 + size + (size & 1)
    padded = np.zeros(raw.shape[:2] + (4,), np.uint8)
    padded[:, :, 4 - bits // 8:] = raw
    codes = padded.view('<i4')[:, :, 0] >> (32 - bits)
    scale = info[0][0] if info else 13800.0
    return codes[:, 0] * scale / ((1 << (bits - 1)) - 1), rate, scale / ((1 << (bits - 1)) - 1)


def read_csv(path):
    """Header fields and the table (rows of numbers, None for "-")."""
    lines = open(path, encoding='utf-8-sig', newline='').read().split('\r\n')
    arrays = lines[0].startswith('u:')
    head = dict(f.split(':', 1) for f in lines[0].split(';') if ':' in f) if arrays else {}
    rows = []
    for line in lines[2 if arrays else 1:]:
        cells = line.split(';')[:-1]
        if cells:
            rows.append([None if c == '-' else float(c) for c in cells[1:]] if ' ' in cells[0]
                        else [None if c == '-' else float(c) for c in cells])
    return head, rows


def read_uff58(path):
    """Abscissa start, step and the ordinate values of a UFF 58 file (real, evenly spaced)."""
    lines = open(path, encoding='latin-1').read().splitlines()
    rec7 = lines[8].split()
    count, start, step = int(rec7[1]), float(rec7[3]), float(rec7[4])
    values = [float(v) for line in lines[13:] if line.strip() != '-1' for v in line.split()]
    return start, step, np.array(values[:count])


# ---- references from the definitions ---------------------------------------------------------------------

def window_lines(components, freqs, seconds, window, velocity):
    """RMS lines at freqs of a windowed DFT over one frame of the given
    length, the window's amplitude corrected: each tone contributes its RMS
    times the window's response at its distance from the line (the tones lie
    far apart, so they add in power); velocity: the stream is integrated in
    time, so each tone enters with its own a / (2 pi f) and its leakage lines
    keep that amplitude."""
    n = 4096
    w = np.hanning(n + 1)[:n] if window == 'hann' else sps.windows.flattop(n, sym=False)
    k = np.arange(n) / n * seconds
    power = np.zeros(freqs.size)
    for f, a in components:
        response = np.abs(np.exp(-2j * np.pi * np.outer(freqs - f, k)) @ w) / w.sum()
        power += (a * (G_MM / (2 * np.pi * f) if velocity else 1.0) * response) ** 2
    return np.sqrt(power)


def in_band(components, lo, hi):
    return [(f, a) for f, a in components if lo <= f <= hi]


def velocity_rms(components):
    return np.sqrt(sum((a * G_MM / (2 * np.pi * f)) ** 2 for f, a in components))


def band_rms(x, lo, hi):
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(x.size, 1 / FS)
    spec[(f < lo) | (f > hi)] = 0
    return np.sqrt(np.mean(np.fft.irfft(spec, x.size) ** 2))


def envelope(x, lo):
    """The demodulation's definition: the band's 10-pole Butterworth high-pass
    at DEMOD fmin (the band's top is the file's own), then the peak follower
    y = x above the held value, else the held value times exp(-212.766 / fs)
    (a 4.7 ms release)."""
    return reference_data.envelope_follower(sps.sosfilt(sps.butter(10, lo, 'highpass', fs=FS, output='sos'), x), FS)


def chain_highpass(x, fmin):
    """The band's high-pass as the chain runs it: the 10-pole Butterworth of its
    coefficient table at the table's corner nearest fmin (the corners step by
    2^(1/12) from 2^-5 Hz at 65536 Hz), run forward from the file's start."""
    corners = 2.0 ** (-5 + np.arange(18 * 12 + 1) / 12)
    corner = corners[np.argmin(np.abs(corners - fmin))]
    return sps.sosfilt(sps.butter(10, corner, 'highpass', fs=FS, output='sos'), x)


def tolm_points(x, tolm_fs):
    """The TOLM reduction: per window of 2 n samples (n = rate / TOLM fs) its
    minimum and maximum in the order they occur, so that the pairs come at the
    TOLM rate; the windows start with the file."""
    n = int(FS // tolm_fs)
    w = x[:x.size // (2 * n) * 2 * n].reshape(-1, 2 * n)
    low_first = w.argmin(1) <= w.argmax(1)
    lo, hi = w.min(1), w.max(1)
    return np.stack([np.where(low_first, lo, hi), np.where(low_first, hi, lo)], 1).ravel()


def tolm_stream(x, fmin, demod, tolm_fs=1024):
    """A TOLM cell's signal past its first second: the band's high-pass at fmin,
    the min/max points and, for a g-demod type, the peak follower at the TOLM
    rate."""
    points = tolm_points(chain_highpass(x, fmin), tolm_fs)
    return (reference_data.envelope_follower(points, tolm_fs) if demod else points)[tolm_fs:]


def tolm_rms_error(out, stream, waveform):
    """The RMS of a 4096-point TOLM reading against every 4096-point span of the
    reference stream (the record starts where the module's settling ends)."""
    _, table = read_csv(out + '.csv')
    if not waveform:
        return span_rms_error(table[-1][0], stream, 4096)
    y = np.array([r[1] for r in table])
    return span_rms_error(np.sqrt(np.mean(y ** 2)), stream, y.size)


def tolm_spectrum_error(out, stream, tolm_fs=1024):
    """Hann lines (RMS; line 0 the mean) of a 4096-point frame of the reference
    stream at the TOLM rate against the exported lines at their frequencies:
    the largest error over the lines above 2 % of the peak, relative to it, for
    the frame start that fits best (the lines between a periodic stream's own
    take their size from the phases, so from where the frame starts)."""
    head, table = read_csv(out + '.csv')
    freqs = np.array([r[0] for r in table])
    amps = np.array([r[1] for r in table])
    n = 4096
    step = tolm_fs / n
    assert abs(float(head['d']) - step) < 1e-9 and np.allclose(freqs, np.arange(freqs.size) * step), \
        f'lines not at k x {step} Hz: {freqs[:3]}'
    # The analyser's Hann window, 1 - cos(2 pi i / (n - 1)), taken as of mean 1.
    w = 1 - np.cos(2 * np.pi * np.arange(n) / (n - 1))
    frames = np.lib.stride_tricks.sliding_window_view(stream, n)
    ref = np.abs(np.fft.rfft(frames * w, axis=1))[:, :amps.size] / n * np.sqrt(2)
    ref[:, 0] /= np.sqrt(2)
    peak = ref.max(axis=1)
    errors = np.max(np.abs(amps - ref) * (ref > 0.02 * peak[:, None]), axis=1) / peak
    best = np.argmin(errors)
    ref = ref[best]
    k = np.argmax(np.abs(amps - ref) * (ref > 0.02 * ref.max()))
    return (errors[best], f'peak {amps.max():.5g} vs {ref.max():.5g}; worst {freqs[k]:g} Hz {amps[k]:.5g} vs '
            f'{ref[k]:.5g} (frame from point {best} of {len(frames)})')


def spectrum_error(out, spec):
    """Largest line error over the lines the reference holds above 2 % of its
    peak, relative to the peak; CSV and UFF 58 must agree."""
    head, table = read_csv(out + '.csv')
    freqs = np.array([r[0] for r in table])
    amps = np.array([r[1] for r in table])
    inside = in_band(spec['components'], spec.get('fmin', 0), spec['fmax'])
    ref = window_lines(inside, freqs, spec['seconds'], spec.get('window', 'hann'), spec['velocity'])
    if os.path.exists(out + '.uff'):
        start, step, uff = read_uff58(out + '.uff')
        assert abs(step - float(head['d'])) < 1e-9 and abs(start - freqs[0]) < 1e-6, 'UFF abscissa differs from CSV'
        assert np.allclose(uff, amps, rtol=1e-4, atol=1e-9), 'UFF values differ from CSV'
    keep = ref > 0.02 * ref.max()
    return np.max(np.abs(amps[keep] - ref[keep])) / ref.max(), f'peak {amps[keep].max():.5g} vs {ref.max():.5g}'


def peak_errors(out, components):
    """Flat top: the largest line within 3 lines of each tone against the tone's RMS."""
    _, table = read_csv(out + '.csv')
    freqs = np.array([r[0] for r in table])
    amps = np.array([r[1] for r in table])
    step = freqs[1] - freqs[0]
    worst, text = 0.0, ''
    for f, a in components:
        near = np.abs(freqs - f) <= 3 * step
        if not near.any():
            continue
        err = abs(amps[near].max() - a) / a
        if err >= worst:
            worst, text = err, f'{f} Hz: {amps[near].max():.5g} vs {a:.5g}'
    return worst, text


def value_error(out, ref):
    _, table = read_csv(out + '.csv')
    value = table[-1][0]
    if value is None:
        return float('inf'), 'no value'
    return abs(value - ref) / abs(ref), f'{value:.5g} vs {ref:.5g}'


def span_rms_error(value, x, n):
    """A record of n samples that holds no whole number of the signal's
    periods: its RMS lies between the smallest and the largest RMS of every
    n-sample span of x; the error is the distance outside that range."""
    c = np.concatenate([[0.0], np.cumsum(x ** 2)])
    spans = np.sqrt((c[n:] - c[:-n]) / n)
    lo, hi = spans.min(), spans.max()
    error = 0.0 if lo <= value <= hi else min(abs(value - lo), abs(value - hi)) / value
    return error, f'{value:.5g} within {lo:.5g}..{hi:.5g} (every {n}-sample span)'


def envelope_rms_error(out, waveform):
    """The envelope's reading of a 4096-sample record (62.5 ms: 3.125 periods
    of the modulation) against every such span of the reference envelope."""
    _, table = read_csv(out + '.csv')
    if waveform:
        waveform_rms_error(out, 1.0, True)  # its checks that the WAV export equals the CSV
        y = np.array([r[1] for r in table])
        return span_rms_error(np.sqrt(np.mean(y ** 2)), AM_ENV, y.size)
    return span_rms_error(table[-1][0], AM_ENV, 4096)


def waveform_rms_error(out, ref, wav):
    head, table = read_csv(out + '.csv')
    y = np.array([r[1] for r in table])
    if wav:
        # The WAV export holds the same samples within one code and the CSV's digits.
        w, rate, step = read_wav(out + '.wav')
        assert rate == round(1 / float(head['d'])), f'WAV rate {rate}'
        assert np.max(np.abs(w[:y.size] - y)) <= step + 1e-5 * np.max(np.abs(y)), 'WAV differs from CSV'
    rms = np.sqrt(np.mean(y ** 2))
    return abs(rms - ref) / ref, f'RMS {rms:.5g} vs {ref:.5g}'


def orbit_error(out):
    """Both probes' waveforms against their RMS; the WAV export's _A and _B
    files hold the same samples within one code."""
    head, table = read_csv(out + '.csv')
    item = os.path.basename(out)
    said = open(os.path.join(os.path.dirname(out), 'export.txt')).read().split('\n')
    refused = [line for line in said if line.startswith(f'item {item}: full scale')]
    worst, text = 0.0, (refused[0].split(': ', 1)[1] + f' ({TYPED_FULL_SCALE} typed); ') if refused else ''
    for column, (suffix, ref) in enumerate(zip('AB', ORBIT_RMS)):
        y = np.array([r[1 + column] for r in table])
        w, rate, step = read_wav(f'{out}_{suffix}.wav')
        assert np.max(np.abs(w[:y.size] - y)) <= step + 1e-5 * np.max(np.abs(y)), f'WAV {suffix} differs from CSV'
        rms = np.sqrt(np.mean(y ** 2))
        err = abs(rms - ref) / ref
        if err >= worst:
            worst = err
        text += f'{suffix}: RMS {rms:.5g} vs {ref:.5g} '
    return worst, text


def orders_error(out, velocity, orders=None):
    """Each harmonic's order value against its RMS (velocity: a / (2 pi k f)),
    read from the order column of the CSV; orders=(count, lines) reads an
    order spectrum, whose line i lies at order i * count / lines."""
    if orders:
        assert abs(float(read_csv(out + '.csv')[0]['d']) - orders[0] / orders[1]) < 1e-9, 'order step'
    head, table = read_csv(out + '.csv')
    worst, text = 0.0, ''
    # An order spectrum's first column is the line; its step in orders is the header's d.
    step = float(head['d']) if orders else 1.0
    for k, a in HARMONICS:
        ref = a * G_MM / (2 * np.pi * k * RUN_HZ) if velocity else a
        row = next(r for r in table if abs(r[0] * step - k) < 1e-6)
        value = row[1]
        err = float('inf') if value is None else abs(value - ref) / ref
        if err >= worst:
            worst = err
        text += f'{k}x {value if value is None else format(value, ".5g")} vs {ref:.5g} '
    return worst, text


def no_orders(out):
    """Without a tacho the order analysis has no revolutions to resample: every
    order stays without a value ("-")."""
    _, table = read_csv(out + '.csv')
    values = [r[1] for r in table]
    return (0.0 if all(v is None for v in values) else float('inf')), f'{sum(v is None for v in values)} of {len(values)} orders "-"'


def frf_error(out):
    """H1 of the response against the excitation on the lines of 10-1600 Hz:
    the gain, and the phase of the delay, -360 f d / fs degrees; coherence 1.
    The error is the larger of the gain's relative error and the phase error
    in radians; the coherence must be 1 within 0.1 %."""
    _, table = read_csv(out + '.csv')
    rows = [r for r in table if 10 <= r[0] <= 1600]
    f = np.array([r[0] for r in rows])
    gain = np.array([r[3] for r in rows])
    phase = np.array([r[4] for r in rows])
    coherence = np.array([r[5] for r in rows])
    ref_phase = -360.0 * f * FRF_DELAY / FS
    gain_err = np.max(np.abs(gain - FRF_GAIN)) / FRF_GAIN
    phase_err = np.max(np.abs((phase - ref_phase + 180) % 360 - 180))
    err = max(gain_err, np.radians(phase_err), 0.0 if coherence.min() >= 0.999 else float('inf'))
    return err, f'gain {gain_err * 100:.3g} %, phase {phase_err:.3g} deg, coherence >= {coherence.min():.5f}'


def density_error(out, ref):
    """A density of a steady overall value: every reading counted in the one
    class [base^(k/n), base^((k+1)/n)) that holds the value."""
    lines = open(out + '.csv', encoding='utf-8-sig', newline='').read().split('\r\n')
    fields = dict(line.rstrip(';').split(': ') for line in lines[:4])
    base, per, total = float(fields['interval']), float(fields['bands per interval']), int(fields['total'])
    classes = [[float(c) for c in line.split(';')[:-1]] for line in lines[4:] if line]
    k = int(np.floor(per * np.log(ref) / np.log(base)))
    counted = sum(c[3] for c in classes if len(c) == 4 and c[0] == k)
    ok = total > 0 and counted == total
    return (0.0 if ok else float('inf')), f'{int(counted)} of {total} readings in class {k} ({base ** (k / per):.4g}-{base ** ((k + 1) / per):.4g})'


def line_error(out, freq, ref):
    head, table = read_csv(out + '.csv')
    freqs = np.array([r[0] for r in table])
    amps = np.array([r[1] for r in table])
    k = int(np.argmin(np.abs(freqs - freq)))
    # The line at the frequency, or the peak within two lines of it.
    value = amps[max(k - 2, 0):k + 3].max() if abs(freqs[k] - freq) < 2 * float(head.get('d', 1)) else 0.0
    return abs(value - ref) / ref, f'{value:.5g} at {freq} Hz vs {ref:.5g}'


def octave_error(out, components, velocity, per_octave=1):
    """Each band whose tone lies within a sixth of an octave of the band's
    exact (base 2) centre against the tone's RMS; farther from the centre a
    band filter's skirt decides, which IEC 61260 bounds only loosely."""
    _, table = read_csv(out + '.csv')
    worst, text = 0.0, ''
    for centre, value in ((r[0], r[1]) for r in table):
        # The exported centre is the nominal one; the exact one lies within 1 % of it.
        exact = 1000 * 2 ** (round(per_octave * np.log2(centre / 1000)) / per_octave)
        inside = [(f, a) for f, a in components if abs(np.log2(f / exact)) <= 1 / 6]
        if not inside:
            continue
        ref = velocity_rms(inside) if velocity else np.sqrt(sum(a * a for _, a in inside))
        err = abs(value - ref) / ref
        if err >= worst:
            worst, text = err, f'{centre} Hz band {value:.5g} vs {ref:.5g}'
    return worst, text


ALL = TONES
ISO = in_band(TONES, 10, 1000)
# The envelope of am_low past its first second (the band filter settled).
AM_ENV = envelope(am_low, 500)[FS:]
AM_ENV_RMS = np.sqrt(np.mean(AM_ENV ** 2))
# Its 50 Hz line, RMS, over whole seconds.
_n = AM_ENV.size // FS * FS
AM_LINE = abs(2.0 / _n * np.sum(AM_ENV[:_n] * np.exp(-2j * np.pi * AM_RATE * np.arange(_n) / FS))) / np.sqrt(2)
# The TOLM cells' signals (1024 Hz): the analyser's New gives TOLM time,
# spectrum and overall a 10 Hz band, TOLM g-demod time DEMOD fmin 500 Hz, and
# TOLM g-demod spectrum and overall DEMOD fmin 10 Hz.
TOLM_TONES = tolm_stream(tones, 10, False)
TOLM_AM_500 = tolm_stream(am_low, 500, True)
TOLM_AM_10 = tolm_stream(am_low, 10, True)
# The generator's harmonics as the recorder samples them.
TOLM_HARM = tolm_stream(sum(a * np.sqrt(2) * np.sin(2 * np.pi * f * t) for f, a in HARM_FS), 10, False)
TOL_ZOOM = ('0.6 %: a tone on the zoom centre reads 0.51 % low by the filters\' own gains: the four '
            'decimations by 2 of the I/Q outputs pass 0 Hz at 0.9993 each (-0.28 %), the 65536 to 32768 Hz '
            'stage before the mixer passes 6400 Hz at 0.99815 (-0.19 %), the 2048-point Hann sums to 2047/2048 '
            'of its mean (-0.05 %)')
# The log's reason when a channel's unit cannot give the measurement's.
SENSOR_REFUSAL = 'is not available for sensor unit'

# One row per measurement type and signal. tol: the largest relative error allowed, with why.
TOL_LINE = 'Hann on the line grid is exact; 0.5 % covers the decimation filters\' passband ripple'
TOL_RMS = 'RMS of a whole-period band is exact; 0.5 % covers the band filters\' passband ripple'
TOL_OCTAVE = ('4.7 %: IEC 61260 class 1 allows +-0.4 dB about a band\'s centre; only tones within 1/6 octave '
              'of a centre are compared')
TOL_ENV = 0.01
TOL_ENV_WHY = ('1 %: the follower is exact by its definition; the band filter and the reduction to the '
               'range\'s rate pass the 50 Hz modulation within their ripple')
TOL_ENV_SPAN = ('0.5 % beyond the spread of the spans: the record starts at an unknown phase of the '
                'modulation; the band filter\'s ripple')
TOL_TOLM = 0.001
TOL_TOLM_WHY = ('0.1 % beyond the spread of the 4096-point spans: the reference computes the same definition; '
                'what is left is the 24-bit codes, the six digits of the CSV and the table\'s rounded coefficients')
TOL_TOLM_LINE = ('0.1 % of the peak at the best frame start: as for the TOLM values, the same definition with '
                 'the analyser\'s Hann window')
TOL_PEAK = '2 %: the 0-P of one record depends on where the record starts in the beat of the tones'
CASES = [
    # -- New Basic --
    dict(entry='basic:1', type='ISO RMS (overall, mm/s, 10-1000 Hz, RMS)', wav='tones24',
         ref=lambda o: value_error(o, velocity_rms(ISO)), tol=0.005, why=TOL_RMS,
         defn='velocity RMS = sqrt(sum (a/(2 pi f))^2) over the tones in 10-1000 Hz'),
    dict(entry='basic:2', type='BEARING RMS (overall, g, 5000-25600 Hz)', wav='tones24',
         ref=lambda o: value_error(o, 0.5), tol=0.005, why=TOL_RMS, defn='RMS of the tones in the band: the 8000 Hz tone'),
    dict(entry='basic:3', type='LBEARING RMS (overall, g, 500-25600 Hz)', wav='tones24',
         ref=lambda o: value_error(o, 0.5), tol=0.01, why='1 %: the 317.5 Hz tone sits on the 500 Hz highpass skirt',
         defn='RMS of the tones in the band: the 8000 Hz tone'),
    dict(entry='basic:4', type='OVERALL RMS (overall, g, 0-25600 Hz)', wav='tones24',
         ref=lambda o: value_error(o, np.sqrt(sum(a * a for _, a in ALL))), tol=0.005, why=TOL_RMS,
         defn='RMS of all tones'),
    dict(entry='basic:4', type='OVERALL RMS (overall, g)', wav='tones16x2',
         ref=lambda o: value_error(o, np.sqrt(sum(a * a for _, a in ALL))), tol=0.005,
         why=TOL_RMS + '; 16-bit codes add 0.004 % noise', defn='RMS of all tones on channel 1 of 2'),
    dict(entry='basic:2', type='BEARING RMS (overall, g, 5000-25600 Hz), DC and a ramp below', wav='dcramp24',
         ref=lambda o: value_error(o, 0.5), tol=0.005, why=TOL_RMS + '; the highpass removes the DC and the ramp',
         defn='RMS of the 8000 Hz tone only'),
    dict(entry='basic:10', type='BEARING TIME (time, g), DC and a ramp below', wav='dcramp24',
         ref=lambda o: waveform_rms_error(o, 0.5, True), tol=0.01, why='1 %: passband ripple; the highpass removes the DC and the ramp',
         defn='RMS of the waveform: the 8000 Hz tone only; WAV export = CSV'),
    dict(entry='basic:4', type='OVERALL RMS (overall, g)', wav='noise24',
         ref=lambda o: value_error(o, np.sqrt(np.mean(noise ** 2))), tol=0.02,
         why='2 %: one 1-s record of the noise against the whole file (spread 1/sqrt(2 B T) = 0.5 %)',
         defn='RMS of the generated noise (0-20 kHz)'),
    dict(entry='basic:4', type='OVERALL RMS (overall, g)', wav='tones16plain', refused=SENSOR_REFUSAL, tol=0.0,
         why='exact: the text the program gives', defn='refused: without the chunk the channel is mV through the '
         '1 mV/mV default sensor, which cannot give g; the runner and its log say so'),
    dict(entry='basic:4', type='OVERALL RMS (overall, g)', wav='tonesfloat', refused=SENSOR_REFUSAL, tol=0.0,
         why='exact: the text the program gives', defn='refused as the plain PCM file: mV through a 1 mV/mV sensor'),
    dict(entry='basic:4', type='OVERALL RMS (overall, g)', wav='tonesfloatchunk',
         ref=lambda o: value_error(o, np.sqrt(sum(a * a for _, a in ALL))), tol=0.005, why=TOL_RMS,
         defn='RMS of all tones: float samples are fractions of the chunk\'s full scale'),
    dict(entry='basic:5', type='ISO 0P (overall, mm/s, true 0-P)', wav='tones24',
         ref=lambda o: value_error(o, np.sqrt(2) * G_MM / (2 * np.pi * 100) + np.sqrt(2) * 0.2 * G_MM / (2 * np.pi * 317.5)),
         tol=0.005, why='0.5 %: 100 and 317.5 Hz crest together every 2 s, so a 1-s record holds the sum of their peaks within 0.1 %',
         defn='0-P of the velocity: the sum of the tones\' velocity peaks in 10-1000 Hz'),
    dict(entry='basic:7', type='LBEARING 0P (overall, g, 500-25600 Hz)', wav='tones24',
         ref=lambda o: value_error(o, 0.5 * np.sqrt(2)), tol=0.02,
         why='2 %: one sampled peak of the 8000 Hz sine; 317.5 Hz lies below the 500 Hz highpass',
         defn='0-P of the single tone in the band'),
    dict(entry='basic:6', type='BEARING 0P (overall, g, 5000-25600 Hz)', wav='tones24',
         ref=lambda o: value_error(o, 0.5 * np.sqrt(2)), tol=0.02, why='2 %: one sampled peak of an 8000 Hz sine at 65536 Hz',
         defn='0-P of the single tone in the band'),
    dict(entry='basic:8', type='OVERALL 0P (overall, g)', wav='tones24',
         ref=lambda o: value_error(o, np.max(np.abs(tones[:FS]))), tol=0.03, why=TOL_PEAK + ' (3 %)',
         defn='largest abs(x) of the signal'),
    dict(entry='basic:9', type='ISO TIME (time, mm/s, 10-1000 Hz)', wav='tones24',
         ref=lambda o: waveform_rms_error(o, velocity_rms(ISO), True), tol=0.01,
         why='1 %: the RMS of a record of non-whole periods of 317.5 Hz', defn='RMS of the velocity waveform'),
    dict(entry='basic:10', type='BEARING TIME (time, g, 5000-25600 Hz)', wav='tones24',
         ref=lambda o: waveform_rms_error(o, 0.5, True), tol=0.01, why='1 %: passband ripple and whole periods',
         defn='RMS of the waveform: the 8000 Hz tone'),
    dict(entry='basic:11', type='LBEARING TIME (time, g, 500-25600 Hz)', wav='tones24',
         ref=lambda o: waveform_rms_error(o, 0.5, True), tol=0.01, why='1 %: passband ripple; 317.5 Hz lies below the highpass',
         defn='RMS of the waveform: the 8000 Hz tone; WAV export = CSV'),
    dict(entry='basic:12', type='OVERALL TIME (time, g)', wav='tones24',
         ref=lambda o: waveform_rms_error(o, np.sqrt(sum(a * a for _, a in ALL)), True), tol=0.01,
         why='1 %: passband ripple and non-whole periods', defn='RMS of the waveform; WAV export = CSV within one code'),
    dict(entry='basic:13', type='ISO SPEC (spectrum, mm/s, 10-1600 Hz, 1600 lines, 4 averages)', wav='tones24',
         ref=lambda o: spectrum_error(o, CASES_SPEC['iso']), tol=0.005, why=TOL_LINE,
         defn='Hann FFT at 2.56 fmax of the tones, each tone\'s a / (2 pi f) through the window'),
    dict(entry='basic:14', type='OVERALL SPEC (spectrum, g, 0-25600 Hz, 1600 lines, 16 averages)', wav='tones24',
         ref=lambda o: spectrum_error(o, CASES_SPEC['overall']), tol=0.01,
         why='1 %: Hann lines of on- and between-line tones; passband ripple near 25600 Hz',
         defn='Hann FFT at 65536 Hz, 4096 points, RMS lines; CSV = UFF 58'),
    dict(entry='basic:0', type='SPEED (Hz)', wav='harm', ref=lambda o: value_error(o, RUN_HZ), tol=0.0005,
         why='0.05 %: the tacho period counted in whole samples at 65536 Hz (2648 per turn: 0.04 %)',
         defn='the tacho\'s frequency'),
    # -- New Advanced --
    dict(entry='advanced:1', type='overall (mm/s, 10-1000 Hz, RMS)', wav='tones24',
         ref=lambda o: value_error(o, velocity_rms(ISO)), tol=0.005, why=TOL_RMS,
         defn='velocity RMS over the tones in 10-1000 Hz'),
    dict(entry='advanced:2', type='time (mm/s, 10-1000 Hz)', wav='tones24',
         ref=lambda o: waveform_rms_error(o, velocity_rms(ISO), True), tol=0.01,
         why='1 %: the RMS of non-whole periods', defn='RMS of the velocity waveform; WAV export = CSV'),
    dict(entry='advanced:4', type='spectrum (mm/s, Hann, 10-1600 Hz, 1600 lines)', wav='tones24',
         ref=lambda o: spectrum_error(o, CASES_SPEC['iso']), tol=0.005, why=TOL_LINE,
         defn='Hann FFT at 2.56 fmax, each tone\'s a / (2 pi f) through the window; CSV = UFF 58'),
    dict(entry='basic:14', type='OVERALL SPEC (spectrum, g, 16 averages)', wav='noise24',
         ref=lambda o: noise_spectrum_error(o), tol=0.02,
         why='2 %: band RMS of 16 averages over 1250 lines (spread well below 0.5 %) and the Hann ENBW 1.5 exact',
         defn='sqrt(sum A^2 / ENBW) over 16-20000 Hz against the RMS of the noise'),
    dict(entry='advanced:4;Window=flat top;unit=g', type='spectrum (g, flat top, 0-1600 Hz)', wav='tones24',
         ref=lambda o: peak_errors(o, in_band(TONES, 10, 1600)), tol=0.005,
         why='0.5 %: flat top windows lose 0.1-0.3 % (0.01-0.03 dB) with the tone half a line off',
         defn='the largest line near each tone (on and between lines) = the tone\'s RMS'),
    dict(entry='advanced:4;Zoom Spectrum=yes;unit=g', type='zoom spectrum (g, Hann, 6400 Hz centre, 1600 Hz, 1600 lines)',
         wav='zoom16', ref=lambda o: spectrum_error(o, CASES_SPEC['zoom']), tol=0.006, why=TOL_ZOOM,
         defn='Hann lines 5600-7200 Hz at 1 Hz of a 1-s frame; CSV = UFF 58'),
    dict(entry='advanced:4;Zoom Spectrum=yes', type='zoom spectrum (mm/s, defaults with zoom)', wav='zoom16',
         ref=lambda o: spectrum_error(o, CASES_SPEC['zoom_mm']), tol=0.006, why=TOL_ZOOM,
         defn="Hann lines of each tone's a / (2 pi f)"),
    dict(entry='advanced:35', type='min/max (spectrum, mm/s)', wav='tones24',
         ref=lambda o: spectrum_error(o, CASES_SPEC['iso']), tol=0.005, why=TOL_LINE,
         defn='the average column as the spectrum'),
    dict(entry='advanced:13', type='g-demod spectrum (g, 500-25600 Hz, 1600 lines)', wav='am24',
         ref=lambda o: line_error(o, AM_RATE, AM_LINE), tol=TOL_ENV, why=TOL_ENV_WHY,
         defn='the 50 Hz line of the envelope (500 Hz high-pass, peak follower) over whole seconds, RMS'),
    dict(entry='advanced:12', type='g-demod overall (g, RMS, ac+dc)', wav='am24',
         ref=lambda o: envelope_rms_error(o, False), tol=0.005, why=TOL_ENV_SPAN,
         defn='RMS of the envelope (500 Hz high-pass, peak follower) over a 4096-sample record: the 100 Hz below the band stays out'),
    dict(entry='advanced:14', type='g-demod time (g)', wav='am24',
         ref=lambda o: envelope_rms_error(o, True), tol=0.005, why=TOL_ENV_SPAN,
         defn='RMS of the envelope (500 Hz high-pass, peak follower) over the record\'s span; WAV export = CSV'),
    dict(entry='advanced:7', type='TOLM time (g, fmin 10 Hz, 1024 Hz)', wav='tones24',
         ref=lambda o: tolm_rms_error(o, TOLM_TONES, True), tol=TOL_TOLM, why=TOL_TOLM_WHY,
         defn='RMS of the min/max points (10 Hz high-pass, windows of 128 samples): the 8000 Hz tone shows in them'),
    dict(entry='advanced:47', type='TOLM g-demod time (g, DEMOD fmin 500 Hz, 1024 Hz)', wav='am24',
         ref=lambda o: tolm_rms_error(o, TOLM_AM_500, True), tol=TOL_TOLM, why=TOL_TOLM_WHY,
         defn='RMS of the peak follower at 1024 Hz over the min/max points of the 500 Hz high-passed signal'),
    dict(entry='advanced:49', type='TOLM g-demod spectrum (g, DEMOD fmin 10 Hz, 1024 Hz)', wav='am24',
         ref=lambda o: tolm_spectrum_error(o, TOLM_AM_10), tol=TOL_TOLM, why=TOL_TOLM_LINE,
         defn='Hann lines at 0.25 Hz of the follower over the min/max points of the 10 Hz high-passed signal'),
    dict(entry='advanced:19', type='octave spectrum (1/1, mm/s, 16-16000 Hz)', wav='tones24',
         ref=lambda o: octave_error(o, TONES, True), tol=0.047, why=TOL_OCTAVE,
         defn='the 8000 Hz band: the velocity RMS of its tone'),
    dict(entry='advanced:19;unit=g', type='octave spectrum (1/1, g, 16-16000 Hz)', wav='tones24',
         ref=lambda o: octave_error(o, TONES, False), tol=0.047, why=TOL_OCTAVE,
         defn='the 8000 Hz band (its tone at the centre): the tone\'s RMS'),
    dict(entry='advanced:19;Resolution=1/3;unit=g', type='1/3 octave spectrum (g, 16-16000 Hz)', wav='tones24',
         ref=lambda o: octave_error(o, TONES, False, 3), tol=0.047, why=TOL_OCTAVE,
         defn='the 100, 315 and 8000 Hz bands (each tone near its centre): the tone\'s RMS'),
    # -- types the dialog's type row accepts but the analyser's New Advanced does not offer --
    dict(entry='advanced:48', type='TOLM spectrum (g, fmin 10 Hz, 1024 Hz, 1600 lines; not offered)', wav='tones24',
         ref=lambda o: tolm_spectrum_error(o, TOLM_TONES), tol=TOL_TOLM, why=TOL_TOLM_LINE,
         defn='Hann lines at 0.25 Hz (4096 points at 1024 Hz) of the min/max points (10 Hz high-pass)'),
    dict(entry='advanced:50', type='TOLM overall (g, RMS, fmin 10 Hz, 1024 Hz; not offered)', wav='tones24',
         ref=lambda o: tolm_rms_error(o, TOLM_TONES, False), tol=TOL_TOLM, why=TOL_TOLM_WHY,
         defn='RMS of 4096 min/max points (10 Hz high-pass, windows of 128 samples)'),
    dict(entry='advanced:50', type='TOLM overall (g, RMS; not offered), nothing above the band', wav='harm',
         ref=lambda o: tolm_rms_error(o, TOLM_HARM, False), tol=TOL_TOLM, why=TOL_TOLM_WHY,
         defn='RMS of 4096 min/max points of the harmonics (all within 10-400 Hz)'),
    dict(entry='advanced:7', type='TOLM time (g), nothing above the band', wav='harm',
         ref=lambda o: tolm_rms_error(o, TOLM_HARM, True), tol=TOL_TOLM, why=TOL_TOLM_WHY,
         defn='RMS of the min/max points of the harmonics'),
    dict(entry='advanced:51', type='TOLM g-demod overall (g, RMS, DEMOD fmin 10 Hz, 1024 Hz; not offered)', wav='am24',
         ref=lambda o: tolm_rms_error(o, TOLM_AM_10, False), tol=TOL_TOLM, why=TOL_TOLM_WHY,
         defn='RMS of 4096 points of the follower over the min/max points (10 Hz high-pass: the 100 Hz tone is in)'),
    dict(entry='advanced:55', type='order time (mm/s; not offered)', wav='harm',
         ref=lambda o: waveform_rms_error(o, np.sqrt(sum((a * G_MM / (2 * np.pi * k * RUN_HZ)) ** 2 for k, a in HARMONICS)), False),
         tol=0.01, why='1 %: whole revolutions of whole orders; resampling interpolation',
         defn='RMS of the velocity waveform per revolution: sqrt(sum (a_k / (2 pi k f_run))^2)'),
    dict(entry='advanced:23', type='korim', wav=None, why='its four parts and indices follow the system\'s own split rule and speed-dependent limit curves: a reference would restate those tables, not an outside definition'),
    dict(entry='advanced:53', type='vfd bearing', wav=None, why='a bearing indicator of a drive\'s carrier sidebands: needs a VFD signal model not made here'),
    dict(entry='advanced:10', type='amp+phase (mm/s, 1x)', wav='harm',
         ref=lambda o: value_error(o, HARMONICS[0][1] * G_MM / (2 * np.pi * RUN_HZ)), tol=0.005,
         why='0.5 %: the 1x falls on an order line exactly; resampling interpolation and band filter',
         defn='velocity RMS of the 1x harmonic (the phase depends on the tacho edge and is not compared)'),
    dict(entry='advanced:3', type='orbit (um, probes A and B)', wav='orbit24', ref=orbit_error, tol=0.01,
         why='1 %: a 4096-sample record of 50 Hz holds non-whole periods (0.2 %) and the band filters\' ripple',
         defn='RMS of each probe\'s waveform; X and Y need sensor angles, which the chunk does not carry'),
    dict(entry='advanced:28', type='filtered orbit', wav=None, why='two probes filtered at the running speed: a WAV has no tacho, and the generator recorder records AC channel 1 only'),
    dict(entry='advanced:6', type='speed (RPM)', wav='harm', ref=lambda o: value_error(o, 60 * RUN_HZ), tol=0.0005,
         why='0.05 %: the tacho period counted in whole samples', defn='60 x the tacho\'s frequency'),
    dict(entry='advanced:9', type='orders (mm/s, fmax 3200 Hz, 1-10)', wav='harm', ref=lambda o: orders_error(o, True),
         tol=0.005, why='0.5 %: harmonics fall on whole orders; resampling interpolation and band filter',
         defn='per order k: velocity RMS a_k / (2 pi k f_run)'),
    dict(entry='advanced:9', type='orders (mm/s), harmonics without a tacho', wav='tones24', ref=no_orders, tol=0.0,
         why='exact: no tacho, no revolutions', defn='every order "-" (WAV source: no tacho)'),
    dict(entry='advanced:9;Fmax [Hz]=6400', type='orders (mm/s, fmax 6400 Hz)', wav='harm', ref=lambda o: orders_error(o, True),
         tol=0.005, why='0.5 %: as at 3200 Hz', defn='per order k: a_k / (2 pi k f_run)'),
    dict(entry='advanced:29;unit=g', type='order spectrum (g, Hann, 25 orders, 400 lines)', wav='harm',
         ref=lambda o: orders_error(o, False, (25, 400)), tol=0.005,
         why='0.5 %: harmonics fall on order lines (1/16 order) with Hann exact there',
         defn='the line at order k = a_k'),
    dict(entry='advanced:29', type='order spectrum (defaults: mm/s)', wav='harm',
         ref=lambda o: orders_error(o, True, (25, 400)), tol=0.005, why='0.5 %: as in g',
         defn='the line at order k = a_k / (2 pi k f_run)'),
    dict(entry='advanced:24', type='phase shift', wav=None, why='two channels at the running speed: a WAV has no tacho, and the generator recorder records AC channel 1 only ("Record does not contain ac channel 2")'),
    dict(entry='advanced:15', type='dc', wav=None, why='a DC channel: the WAV source plays AC channels only, and the generator recorder records AC channel 1 only'),
    dict(entry='advanced:11', type='frf (H1, Hann, 1600 lines)', wav='frf24', ref=frf_error, tol=0.005,
         why='0.5 % (0.3 deg): both channels pass the same filters; the shift of 1/16 of a frame sample against the window leaks most on the weakest lines of one average',
         defn='H1 = Sxy / Sxx of y(t) = 2 x(t - 1/fs): gain 2, phase -360 f / fs; coherence 1'),
    dict(entry='advanced:16', type='center line', wav=None, why='two probes with gap voltages (DC): AC channels only'),
    dict(entry='advanced:17', type='Smax', wav=None, why='two probes with positions: the WAV chunk carries no sensor angles, so the value stays "-"'),
    dict(entry='advanced:33', type='complex Smax', wav=None, why='two probes with positions and a tacho'),
    dict(entry='advanced:22', type='cepstrum', wav=None, why='the cepstrum calculator\'s computation is not defined beyond its interface: no definition to compute a reference from'),
    dict(entry='advanced:27', type='ultrasound', wav=None, why='an ultrasound sensor\'s heterodyned input, not a WAV channel'),
    dict(entry='advanced:25', type='record', wav=None, why='writes a recording, not a reading (the recorder\'s own checks cover it)'),
    dict(entry='advanced:34', type='density (of the overall mm/s 10-1000 Hz, octaves in 5 classes)', wav='tones24',
         ref=lambda o: density_error(o, velocity_rms(ISO)), tol=0.0,
         why='exact: a steady value lies in one class (the classes are 15 % wide, so the velocity fault does not show)',
         defn='all readings in the class holding the velocity RMS of the tones in 10-1000 Hz'),
    dict(entry='advanced:18', type='binary input', wav=None, why='binary inputs are not WAV channels'),
]

CASES_SPEC = {
    'iso': dict(components=TONES, fmin=10, fmax=1600, seconds=1.0, velocity=True),
    'overall': dict(components=TONES, fmin=0, fmax=25600, seconds=1600 / 25600, velocity=False),
    'zoom': dict(components=ZOOM_TONES, fmin=5600, fmax=7200, seconds=1.0, velocity=False),
    'zoom_mm': dict(components=ZOOM_TONES, fmin=5600, fmax=7200, seconds=1.0, velocity=True),
}


def noise_spectrum_error(out):
    _, table = read_csv(out + '.csv')
    f = np.array([r[0] for r in table])
    a = np.array([r[1] for r in table])
    keep = (f >= 16) & (f <= NOISE_TOP + 64)
    measured = np.sqrt(np.sum(a[keep] ** 2) / 1.5)
    ref = band_rms(noise, 16 - 8, NOISE_TOP)
    return abs(measured - ref) / ref, f'band RMS {measured:.5g} vs {ref:.5g}'


def refusal_error(measured, app, reason):
    """0 when the runner refused and its log gives the reason."""
    logs = os.path.join(app, 'data', 'QR7log')
    log = ''.join(open(os.path.join(logs, f), encoding='utf-8', errors='replace').read()
                  for f in sorted(os.listdir(logs)) if f.startswith('engine_runner'))
    said = (measured.stdout + measured.stderr).strip()
    if measured.returncode == 0:
        return float('inf'), 'measured, not refused'
    if reason not in log:
        return float('inf'), f'refused ({said}) without the reason in the log'
    line = next(l for l in log.split('\n') if reason in l)
    return 0.0, f'{said}; log: {line.split(";", 1)[-1].strip()}'


def run(args, what):
    done = subprocess.run(args, capture_output=True, text=True, timeout=wait_bound.seconds())
    if done.returncode != 0:
        raise RuntimeError(f'{what} ended with {done.returncode}: {done.stdout}{done.stderr}')
    return done.stdout


def measure(job, runner, work, app, source, record, rows, what, results):
    """One project of the rows' measurements, measured from one source and
    exported; each row's result appended. The count of failed rows."""
    project = os.path.join(work, 'projects', source)
    listing = run([job, 'new', 'proj:' + project, 'meas:' + ','.join(c['entry'] for c in rows), 'workdir:' + app],
                  'new')
    set_id = listing.split('id:')[1].split()[0]
    items = [line.split()[1] for line in listing.split('\n') if line.startswith('item ')]
    measured = subprocess.run([runner, 'record:' + record, 'proj:' + project, 'id:' + set_id, 'workdir:' + app],
                              capture_output=True, text=True, timeout=wait_bound.seconds())
    out = os.path.join(work, 'out', source)
    if measured.returncode == 0:
        # The full scale typed where the export's question refuses its own proposal.
        exported = subprocess.run([job, 'export', 'proj:' + project, 'id:' + set_id, 'out:' + out,
                                   'fullscale:' + str(TYPED_FULL_SCALE), 'workdir:' + app],
                                  capture_output=True, text=True, timeout=wait_bound.seconds())
        with open(os.path.join(out, 'export.txt'), 'w') as f:
            f.write(exported.stdout + exported.stderr)
    failed = 0
    for row, item in zip(rows, items):
        try:
            if row.get('refused'):
                error, text = refusal_error(measured, app, row['refused'])
            elif measured.returncode != 0:
                raise RuntimeError('runner: ' + (measured.stdout + measured.stderr).strip())
            else:
                error, text = row['ref'](os.path.join(out, item))
        except Exception as e:  # a missing export or value is a failed row
            error, text = float('inf'), f'{type(e).__name__}: {e}'
        passed = error <= row['tol']
        expected = row.get('expect_fail')
        if expected:
            verdict = 'unexpectedly passing' if passed else 'expected fail'
            failed += passed
        else:
            verdict = 'ok' if passed else 'FAIL'
            failed += not passed
        results.append((row['entry'], row['type'], what, f'{error * 100:.3g} %', f"{row['tol'] * 100:g} %", verdict,
                        text, row['defn'], row['why'], expected or ''))
    return failed


def main():
    job, runner, recorder = sys.argv[1], sys.argv[2], sys.argv[3]
    results, failed = [], 0
    with tempfile.TemporaryDirectory(prefix='k2200_outside_') as work:
        app = os.path.join(work, 'app')
        os.makedirs(os.path.join(app, 'data', 'wav'))
        # Every type the menus offer has a row.
        offered = run([job, 'types', 'workdir:' + app], 'types').split('\n')
        entries = {f'{w[0]}:{w[1]}' for w in (line.split() for line in offered) if len(w) > 1}
        missing = sorted(entries - {c['entry'].split(';')[0] for c in CASES})
        if missing:
            print('types offered without a row:', ', '.join(missing))
            failed += 1
        for wav, (channels, bits, chunk, floating, what, *unit) in WAVS.items():
            rows = [c for c in CASES if c['wav'] == wav]
            if not rows:
                continue
            unit, sens = unit or ('g', SENS)
            write_wav(os.path.join(app, 'data', 'wav', wav + '.wav'), [sens * x for x in channels], bits, chunk,
                      floating, unit, sens)
            failed += measure(job, runner, work, app, wav, wav + '.wav', rows, what, results)
        for name, (generator, what) in GENERATORS.items():
            rows = [c for c in CASES if c['wav'] == name]
            path = os.path.join(work, name + '.json')
            with open(path, 'w') as f:
                json.dump(generator, f)
            run([recorder, 'gen:' + path, 'record:' + name, 'proj:' + os.path.join(work, 'projects', 'recorder'),
                 'seconds:' + str(SECONDS), 'workdir:' + app], 'recording')
            failed += measure(job, runner, work, app, name, name, rows, what, results)
    print(' | '.join(('entry', 'type', 'signal', 'error', 'tolerance', 'verdict', 'measured', 'reference',
                      'why the tolerance', 'open fault')))
    for r in results:
        print(' | '.join(r))
    for c in CASES:
        if c['wav'] is None:
            print(f"{c['entry']} | {c['type']} | not driven: {c['why']}")
    passed = sum(r[5] == 'ok' for r in results)
    print(f'{passed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
