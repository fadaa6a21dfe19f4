#!/usr/bin/env bash
# Runs the Windows test of an append that meets a full disk, on a small file system made for
# it: a 1 MiB tmpfs mounted at MOUNT_POINT for the run, which the test fills. Mounting needs
# root; for any other user the test is skipped (exit status 77).
#
# Usage: full_disk_test.sh MOUNT_POINT RUN_TEST_PROGRAM...
#   RUN_TEST_PROGRAM: the command that runs the Windows test program (under Wine)
set -euo pipefail

mount_point=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: mounting a small file system to fill needs root"
  exit 77
fi
mkdir -p "$mount_point"
# What a run that was killed left mounted.
if mountpoint -q "$mount_point"; then umount "$mount_point"; fi
mount -t tmpfs -o size=1m,mode=0700 veyla-full-disk "$mount_point"
trap 'umount "$mount_point"' EXIT

# Wine's drive Z: is the root of the Linux file system.
VEYLA_TEST_FULL_DISK="Z:${mount_point//\//\\}" "$@" \
  --gtest_filter=WindowsFileAppend.AFullDiskLeavesTheFileUnchanged
