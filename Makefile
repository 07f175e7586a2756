# The front door; `make help` lists the targets.

ONLY ?=
MATCH ?=
PRESETS ?= host asan mipsel windows
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
SOAK_SECONDS ?= 600

# Debian's own Python, which is the one that its packages install for.
PYTHON := /usr/bin/python3
project = $(PYTHON) tools/project.py --only '$(ONLY)' --match '$(MATCH)' --presets '$(PRESETS)' --jobs $(JOBS)

.DEFAULT_GOAL := help
.PHONY: run test dist build unit system lint format bench fuzz soak setup clean help

run: ## Build the node and start it in a scratch copy of the example site
	@tools/setup.sh host
	@cmake --preset host --log-level=WARNING >/dev/null
	@cmake --build build/host --parallel $(JOBS) --target kelo
	@tools/run-node.sh build/host/kelo/kelo

test: setup ## Build everything, then run the lint and all tests
	@$(project) build lint unit system

.PHONY: run-vorezov run-wrapzo run-vemsetup
run-vorezov: ## Start the repeater under Wine
run-wrapzo: ## Make a self-extracting package and start it under Wine
run-vemsetup: ## Start the installer under Wine
run-vorezov run-wrapzo run-vemsetup: run-%: setup
	@$(project) --only $* --presets windows build demo

dist: setup ## Leave the finished programs in dist/
	@$(project) --presets 'host mipsel windows' build dist

build: setup ## Build only
	@$(project) build

unit: ## Build, and run the unit tests
system: ## Build, and run the system tests
lint: ## Check the format, the folder order and what clang-tidy finds
unit system lint: setup
	@$(project) build $@

format: setup ## Format the sources
	@$(project) format

bench: setup ## Print each benchmark beside its reference
	@$(project) --presets 'host windows' build bench

fuzz: setup ## Run each fuzzer for FUZZ_SECONDS
	@$(project) --presets fuzz --seconds $(FUZZ_SECONDS) build fuzz

soak: setup ## Run five nodes under users, loss and garbage for SOAK_SECONDS
	@cmake --preset asan --log-level=WARNING >/dev/null
	@cmake --build build/asan --parallel $(JOBS) --target kelo_fast
	@KELO_SOAK_SECONDS=$(SOAK_SECONDS) PYTEST_ADDOPTS=-rP $(project) --only kelo --match test_soak --jobs 1 system

setup: ## Install what this Debian 12 machine lacks
	@tools/setup.sh all

clean: ## Remove what was built
	rm -rf build dist

help: ## Show this list
	@awk -F ':.*## ' '/^[a-z-]+:.*## / { printf "  make %-13s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)
	@echo "Narrow a target with ONLY=<program>, PRESETS='$(PRESETS)' or MATCH=<test name>."
