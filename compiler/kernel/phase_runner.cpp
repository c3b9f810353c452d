// phase_runner
