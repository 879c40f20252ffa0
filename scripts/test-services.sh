# Services the tests need beside the build (sourced by test.sh).
# Each start_* function is idempotent and quiet; stop_test_services undoes them.

start_test_services() {
    :
}

stop_test_services() {
    :
}
