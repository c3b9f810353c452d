// simulator_cli
