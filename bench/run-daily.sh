#!/usr/bin/env bash
# The daily work benchmarks (a list to a spreadsheet, the leases that end soon) on the generated
# farm and on the large register.
#   bench/run-daily.sh BUILD_DIR [sizes...]   (default: farm large)
exec "$(dirname "$0")/on-registers.sh" "${1:?build directory}" bench_daily "${@:2}"
